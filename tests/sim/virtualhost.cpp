/*
 * Shows a simulated game on the virtual desktop and feeds it the desktop's input. The constructor
 * builds a browser frame, a page inside it and the 512 by 344 view at the origin, then hooks
 * itself in as the desktop's before-read callback and input listener; the destructor clears both
 * hooks and removes the frame. refresh copies only the game's changed rectangle, clipped to the
 * screen, from view_ into the desktop image. onInput turns screen coordinates into view
 * coordinates and physical buttons into logical ones.
 */
#include "sim/virtualhost.h"

#include <algorithm>

namespace sim {

const char* const kGameTitles[6] = {
    "RuneScape - by Jagex Software",
    "RuneScape - by Jagex Limited",
    "Jagex Software - Microsoft Internet Explorer",
    "RuneScape by Jagex Ltd - Microsoft Internet Explorer",
    "RuneScape - Microsoft Internet Explorer",
    "Quarrytop - Microsoft Internet Explorer",
};

VirtualHost::VirtualHost(platform::VirtualDesktop& desktop, Game& game, platform::Point origin,
                         const std::string& title)
    : desktop_(desktop), game_(game), origin_(origin) {
    // A browser frame around the page, the page, and the game view inside it.
    browser_ = desktop_.addWindow(0, title, {origin.x - 12, origin.y - 90, origin.x + 512 + 30, origin.y + 344 + 40});
    const platform::WindowId page =
        desktop_.addWindow(browser_, "", {origin.x - 8, origin.y - 20, origin.x + 512 + 20, origin.y + 344 + 30});
    desktop_.addWindow(page, "", {origin.x, origin.y, origin.x + 512, origin.y + 344});
    desktop_.setBeforeRead([this] { refresh(); });
    desktop_.setInputListener([this](const platform::InputEvent& e) { onInput(e); });
    // Gives the game the cursor's current place in view coordinates before any move arrives, so
    // its hover state starts right.
    game_.mouseMove({desktop_.cursorPos().x - origin_.x, desktop_.cursorPos().y - origin_.y});
    refresh();
}

VirtualHost::~VirtualHost() {
    desktop_.setBeforeRead({});
    desktop_.setInputListener({});
    desktop_.removeWindow(browser_);
}

void VirtualHost::refresh() {
    // Only what changed since the last read goes to the screen.
    const platform::Rect changed = game_.renderChanges(view_);
    platform::Frame& screen = desktop_.image();
    // With the origin at (203, 117), a change over the whole view spans screen columns 203 to 715;
    // on a 640-wide screen right clips to 640 and each row copies 437 pixels.
    const int left = std::max(changed.left + origin_.x, 0);
    const int right = std::min(changed.right + origin_.x, screen.width);
    const int top = std::max(changed.top + origin_.y, 0);
    const int bottom = std::min(changed.bottom + origin_.y, screen.height);
    // Nothing changed or all of it is off screen; an empty vertical range simply skips the loop.
    if (right <= left) return;
    for (int sy = top; sy < bottom; ++sy) {
        const platform::Colour* from = view_.row(sy - origin_.y);
        std::copy(from + (left - origin_.x), from + (right - origin_.x), &screen.at(left, sy));
    }
}

void VirtualHost::onInput(const platform::InputEvent& e) {
    using Kind = platform::InputEvent::Kind;
    switch (e.kind) {
        case Kind::Move:
            game_.mouseMove({e.x - origin_.x, e.y - origin_.y});
            break;
        case Kind::ButtonDown:
        case Kind::ButtonUp: {
            // The middle button never reaches the game.
            if (e.button == platform::MouseButton::Middle) break;
            // The game sees logical buttons: the system swaps them for it.
            const bool physicalLeft = e.button == platform::MouseButton::Left;
            // With swapped buttons, a physical Right press reaches the game as its left button.
            const bool left = physicalLeft != desktop_.buttonsSwapped();
            game_.mouseButton(left, e.kind == Kind::ButtonDown);
            break;
        }
        case Kind::KeyDown:
        case Kind::KeyUp:
            game_.key(e.key, e.kind == Kind::KeyDown);
            break;
    }
}

}  // namespace sim
