// One Xlib connection of the X11 backend, with the error handling every X call
// of the backend relies on. Internal to platform/x11 (and its tests and
// benchmark): it pulls in the Xlib headers.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

// Installs the process-wide Xlib handlers: protocol errors are recorded for
// ErrorTrap instead of ending the process; a broken connection is reported on
// stderr. Idempotent and cheap; called again by every ErrorTrap, since another
// library (Qt's xcb plugin with Xlib) may have replaced the handler meanwhile.
void installErrorHandlers();

// Watches one display for protocol errors caused by the requests issued while
// the trap lives. Requests that carry a reply report their error by their own
// failed return value before the reply returns; for the others, failed()
// synchronises with the server first.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Synchronises, then tells whether any request since construction failed.
    bool failed();
    // The same without synchronising: for when every request since
    // construction had a reply, so any error has already arrived.
    bool failedSoFar() const;
    // Error code of the first failure, 0 when none.
    int firstErrorCode() const;

private:
    Display* display_ = nullptr;
    unsigned long firstSerial_ = 0;
    std::size_t firstRecord_ = 0;  // position in the error log when the trap began
};

class Connection {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<Connection> open(const char* name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    Window root() const { return root_; }
    int screenNumber() const { return screen_; }
    std::string name() const { return name_; }
    // False once the connection to the server has broken; every operation of
    // the backend then answers its failure value.
    bool alive() const { return alive_; }

    // Reads every event waiting for this connection without blocking and
    // passes it to the listeners. Generic events arrive with their data loaded.
    void drainEvents();
    void addEventListener(std::function<void(XEvent&)> listener) { listeners_.push_back(std::move(listener)); }

private:
    Connection(Display* display);
    static void onConnectionLost(Display* display, void* self);

    Display* display_ = nullptr;
    Window root_ = 0;
    int screen_ = 0;
    std::string name_;
    bool alive_ = true;
    std::vector<std::function<void(XEvent&)>> listeners_;
};

}  // namespace platform::x11
