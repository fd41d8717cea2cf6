// Puts a simulated game into the virtual desktop: a top-level window with one
// of the game's titles holding a 512 by 344 child at the game origin, input
// from the desktop's event log, and a lazy redraw before every screen read.
#pragma once

#include <functional>
#include <string>

#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"

namespace sim {

// The browser window titles under which the game may run.
extern const char* const kGameTitles[6];

class VirtualHost {
public:
    // origin: screen position of the game view's top-left corner; never (0, 0).
    VirtualHost(platform::VirtualDesktop& desktop, Game& game, platform::Point origin,
                const std::string& title = kGameTitles[0]);
    ~VirtualHost();
    VirtualHost(const VirtualHost&) = delete;
    VirtualHost& operator=(const VirtualHost&) = delete;

    platform::Point origin() const { return origin_; }
    // Screen point of a game-view point.
    platform::Point toScreen(platform::Point p) const { return {p.x + origin_.x, p.y + origin_.y}; }
    // Draws what changed in the game since the last refresh (the desktop does
    // this before every read).
    void refresh();
    // Feeds one input event to the game; the host installs this as the
    // desktop's input listener unless the caller takes the listener over and
    // calls it itself.
    void onInput(const platform::InputEvent& event);
    // The last frame drawn (512 by 344).
    const platform::Frame& view() const { return view_; }

private:
    platform::VirtualDesktop& desktop_;
    Game& game_;
    platform::Point origin_;
    platform::WindowId browser_ = 0;
    platform::Frame view_;
};

}  // namespace sim
