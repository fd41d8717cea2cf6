// Test equipment: a connection of the test's own to the X display, and plain
// Xlib windows to paint, click on and search for.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace testx {

class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }
    int width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
    int height() const { return DisplayHeight(display_, DefaultScreen(display_)); }
    // Waits (up to timeout_ms) for an event of the type on the window.
    std::optional<XEvent> waitFor(Window window, int type, int timeout_ms = 3000);
    // Drops every queued event of the window.
    void discardEvents(Window window);

private:
    Display* display_ = nullptr;
};

class TestWindow {
public:
    // A window at (x, y) of the parent (the root when parent is 0), w by h,
    // with a black background. Top-level ones bypass any window manager, so
    // they sit exactly where they are put.
    TestWindow(TestDisplay& display, Window parent, int x, int y, int w, int h, int border = 0);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window id() const { return window_; }
    // Maps and, when it is visible on the screen, waits until it is exposed.
    void show(bool waitExposed = true);
    void fill(int x, int y, int w, int h, platform::Colour colour);
    void selectInput(long mask);
    void setNetWmName(const std::string& utf8);
    void setWmName(const std::string& latin1);
    void setWmState();
    // Destroys the window now (the id then names no window).
    void destroy();

private:
    TestDisplay& display_;
    Window window_ = 0;
    long mask_ = ExposureMask | StructureNotifyMask;
};

// The platform's X11 backend on the test's display; fails the test when it
// cannot be made.
std::unique_ptr<platform::Platform> makeBackend();

}  // namespace testx
