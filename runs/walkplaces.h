// The places of the game view that all walking runs share, relative to the
// game origin, and their screen points.
#pragma once

#include <string>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/types.h"

namespace walkplaces {

inline constexpr platform::Rect kMinimapArea{353, 36, 507, 187};
inline constexpr platform::Point kMinimapCentre{431, 112};  // where the player stands
inline constexpr platform::Point kParkingPoint{460, 15};    // above the minimap: the cursor hides nothing
inline constexpr platform::Point kCornerPoint{20, 20};      // the cursor's resting place

inline platform::Rect ingame(const platform::Rect& r) {
    return {gamex + r.left, gamey + r.top, gamex + r.right, gamey + r.bottom};
}
inline platform::Point ingame(platform::Point p) { return {gamex + p.x, gamey + p.y}; }

// What every walking run does on the way: status line, waits, cursor and clicks.
inline void status(const std::string& text) { Rune->setInstruct(text); }
inline void seconds(int s) { Rune->BSleep(0, s); }
inline void cursorto(platform::Point p) { Rune->movemouse(gamex + p.x, gamey + p.y); }
inline void click(platform::Point screen) { Rune->mouseclick(screen.x, screen.y); }

// The user's stop (the secondary button held now, or a stop the running task
// has seen) or the application's end. For the bank window's moves, the
// banker search and the general walks, which have no task stop test of their
// own: it logs nothing and leaves the stopping of the task to the caller's test.
inline bool stopped() { return taskstop.look() || taskstop.stopped(); }

// A round that found nothing still lets the queue and the clock move on.
inline void breathe() {
    platform::Clock& clock = platform::clock();
    clock.handleAllMessages();
    clock.idle(1);
}

}  // namespace walkplaces
