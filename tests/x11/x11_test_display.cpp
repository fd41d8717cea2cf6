/*
 * Test helpers for a live X server: TestDisplay owns one Xlib connection and waits for or drops
 * events on it, and TestWindow creates, shows, paints, names and destroys plain windows through
 * it. Every TestWindow request ends with XSync, so the server has carried it out before the test
 * reads pixels or sends input. show() waits for the first Expose and then drops the window's
 * queued events, so later waitFor calls see only events that the test caused. makeBackend opens
 * the platform's X11 backend and throws when that fails.
 */
#include "x11_test_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/x11/x11_platform.h"

namespace testx {

TestDisplay::TestDisplay() : display_(XOpenDisplay(nullptr)) {
    // An Xvfb started without -noreset refuses connections for a moment
    // after its last client left.
    for (int attempt = 0; display_ == nullptr && attempt < 5; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        display_ = XOpenDisplay(nullptr);
    }
    // After five retries, about 250 ms in all, the tests cannot run, so this throws.
    if (display_ == nullptr) throw std::runtime_error("the tests need an X display (DISPLAY)");
}

TestDisplay::~TestDisplay() { XCloseDisplay(display_); }

// It returns the first queued event of that type for the window and leaves other events queued.
// Between checks it sleeps up to 10 ms in poll on the connection's socket. With a zero timeout it
// checks once.
std::optional<XEvent> TestDisplay::waitFor(Window window, int type, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    XEvent event;
    for (;;) {
        if (XCheckTypedWindowEvent(display_, window, type, &event)) return event;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, 10);
    }
}

void TestDisplay::discardEvents(Window window) {
    // The sync first brings in the events for every request made so far, so none of them are
    // delivered after the drain.
    XSync(display_, False);
    XEvent event;
    while (XCheckWindowEvent(display_, window, ~0L, &event)) {
    }
}

TestWindow::TestWindow(TestDisplay& display, Window parent, int x, int y, int w, int h, int border)
    : display_(display) {
    Display* d = display_.get();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    attributes.border_pixel = WhitePixel(d, DefaultScreen(d));
    // Top-level windows bypass any window manager, so they keep the exact position that the screen
    // and input tests rely on.
    attributes.override_redirect = parent == 0 ? True : False;
    attributes.event_mask = mask_;
    window_ = XCreateWindow(d, parent == 0 ? display_.root() : parent, x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), static_cast<unsigned>(border), CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XSync(d, False);
}

TestWindow::~TestWindow() { destroy(); }

void TestWindow::destroy() {
    if (window_ == 0) return;
    XDestroyWindow(display_.get(), window_);
    XSync(display_.get(), False);
    window_ = 0;
}

void TestWindow::show(bool waitExposed) {
    XMapRaised(display_.get(), window_);
    XSync(display_.get(), False);
    if (waitExposed && !display_.waitFor(window_, Expose))
        throw std::runtime_error("test window was not exposed");
    display_.discardEvents(window_);
}

void TestWindow::fill(int x, int y, int w, int h, platform::Colour colour) {
    Display* d = display_.get();
    XColor c{};
    // Scaling by 257 maps 8-bit channels onto the full 16-bit range: 255 becomes 65535 and 0x12
    // becomes 0x1212.
    c.red = static_cast<unsigned short>(platform::redOf(colour) * 257);
    c.green = static_cast<unsigned short>(platform::greenOf(colour) * 257);
    c.blue = static_cast<unsigned short>(platform::blueOf(colour) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    // A colour the colormap cannot supply throws instead of painting with a wrong pixel.
    if (!XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c)) throw std::runtime_error("cannot allocate a colour");
    // A fresh GC is created for each fill and freed right after, so no drawing state carries over
    // between calls.
    GC gc = XCreateGC(d, window_, 0, nullptr);
    XSetForeground(d, gc, c.pixel);
    XFillRectangle(d, window_, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(d, gc);
    XSync(d, False);
}

void TestWindow::selectInput(long mask) {
    mask_ = mask;
    XSelectInput(display_.get(), window_, mask_);
    XSync(display_.get(), False);
}

void TestWindow::setNetWmName(const std::string& utf8) {
    Display* d = display_.get();
    XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XSync(d, False);
}

void TestWindow::setWmName(const std::string& latin1) {
    Display* d = display_.get();
    XChangeProperty(d, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XSync(d, False);
}

void TestWindow::setWmState() {
    Display* d = display_.get();
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    // NormalState with no icon window; the WM_STATE atom also serves as the property type.
    const long state[2] = {NormalState, None};
    XChangeProperty(d, window_, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    XSync(d, False);
}

std::unique_ptr<platform::Platform> makeBackend() {
    auto backend = platform::makeX11Platform(nullptr);
    if (!backend) throw std::runtime_error("cannot open the X11 backend");
    return backend;
}

}  // namespace testx
