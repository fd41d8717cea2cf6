// The window search on X11: top-level windows by title and the window tree.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/platform.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// Rectangles are the windows' inside areas (without X borders), where their
// pixels are; right and bottom exclusive.
//
// topLevelByTitle looks at the root's children and, where a window manager has
// put a frame around a client, at the client inside (the first descendant
// carrying WM_STATE); it answers topmost first, mapped or not, because
// the locator finds the browser by its title even while it is minimised or
// on another desktop.
//
// descendants lists mapped windows only and skips the whole subtree of an
// unmapped one: what is not mapped is not on the screen, so it cannot be the
// game view (a browser's hidden tabs, for one). Order: depth first, each
// window before its children, siblings topmost first.
class X11Windows final : public Windows {
public:
    explicit X11Windows(Connection& connection);

    std::vector<WindowInfo> topLevelByTitle(const std::string& title) override;
    std::vector<WindowInfo> descendants(WindowId window) override;
    // The topmost viewable child of the root at the point, or the client a
    // window manager framed there, carries this process's _NET_WM_PID (and,
    // when it names one, this machine in WM_CLIENT_MACHINE).
    bool ownWindowAt(Point p) override;
    // The focus window or one of its ancestors is this process's; with the
    // focus on the root (or following the pointer), the window under the
    // pointer is asked as ownWindowAt does. No focus: keys reach no one.
    bool ownWindowFocused() override;

    // The title from _NET_WM_NAME, else WM_NAME, as UTF-8; nothing when the
    // window has neither (or is gone).
    std::optional<std::string> titleOf(Window window);

private:
    std::vector<Window> childrenTopmostFirst(Window window);
    bool hasWmState(Window window);
    Window clientInside(Window frame, int depth);
    std::optional<WindowInfo> infoOf(Window window);
    bool ownedHere(Window window);
    void collect(Window window, int left, int top, std::vector<WindowInfo>& out, int depth);

    Connection& connection_;
    Display* display_ = nullptr;
    Atom netWmName_ = 0;
    Atom utf8String_ = 0;
    Atom wmState_ = 0;
    Atom netWmPid_ = 0;
};

}  // namespace platform::x11
