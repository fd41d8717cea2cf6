#include "platform/x11/x11_connection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace platform::x11 {

namespace {

struct ErrorRecord {
    Display* display = nullptr;
    unsigned long serial = 0;
    int code = 0;
};

// The most recent protocol errors of the process. A trap only looks at errors
// of its own requests, which arrive while it lives, so a short history is enough.
struct ErrorLog {
    std::mutex mutex;
    std::array<ErrorRecord, 64> ring{};
    std::size_t next = 0;
};

ErrorLog& errorLog() {
    static ErrorLog log;
    return log;
}

int recordError(Display* display, XErrorEvent* event) {
    ErrorLog& log = errorLog();
    std::lock_guard lock(log.mutex);
    log.ring[log.next % log.ring.size()] = {display, event->serial, event->error_code};
    ++log.next;
    return 0;
}

// Whether the loss of this display was told already: every connection to it
// breaks with it, each on its next use.
bool firstToTell(const char* display) {
    // Never destroyed: a connection may break during exit().
    static auto& mutex = *new std::mutex;
    static auto& told = *new std::set<std::string>;
    const std::lock_guard lock(mutex);
    return told.insert(display).second;
}

int reportLostConnection(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : "?";
    if (firstToTell(name)) std::fprintf(stderr, "Grindolet: the connection to X display %s broke\n", name);
    // Returning hands over to the display's exit handler: ours marks our own
    // connections dead and keeps the program running; others end the process
    // as Xlib always did.
    return 0;
}

}  // namespace

void installErrorHandlers() {
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(reportLostConnection);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    XSetErrorHandler(recordError);
    firstSerial_ = NextRequest(display);
    ErrorLog& log = errorLog();
    std::lock_guard lock(log.mutex);
    firstRecord_ = log.next;
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    return failedSoFar();
}

bool ErrorTrap::failedSoFar() const { return firstErrorCode() != 0; }

int ErrorTrap::firstErrorCode() const {
    ErrorLog& log = errorLog();
    std::lock_guard lock(log.mutex);
    // Only errors recorded while the trap lives: a display closed earlier may
    // have left errors under the same address.
    const std::size_t oldest = log.next > log.ring.size() ? log.next - log.ring.size() : 0;
    int code = 0;
    unsigned long bestSerial = 0;
    for (std::size_t i = std::max(firstRecord_, oldest); i < log.next; ++i) {
        const ErrorRecord& r = log.ring[i % log.ring.size()];
        if (r.display != display_ || r.serial < firstSerial_) continue;
        if (code == 0 || r.serial < bestSerial) {
            code = r.code;
            bestSerial = r.serial;
        }
    }
    return code;
}

std::unique_ptr<Connection> Connection::open(const char* name) {
    installErrorHandlers();
    // A server that resets when its last client leaves refuses connections
    // for a moment while it does: try again a few times before giving up.
    Display* display = XOpenDisplay(name);
    for (int pause_ms = 20; display == nullptr && pause_ms <= 160; pause_ms *= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        display = XOpenDisplay(name);
    }
    if (display == nullptr) return nullptr;
    return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(Display* display)
    : display_(display), root_(DefaultRootWindow(display)), screen_(DefaultScreen(display)),
      name_(DisplayString(display)) {
    XSetIOErrorExitHandler(display_, &Connection::onConnectionLost, this);
}

void Connection::onConnectionLost(Display*, void* self) { static_cast<Connection*>(self)->alive_ = false; }

Connection::~Connection() {
    // Also after a break: Xlib then skips the goodbye and only frees.
    XCloseDisplay(display_);
}

void Connection::drainEvents() {
    if (!alive_) return;
    while (alive_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        const bool generic = event.type == GenericEvent && XGetEventData(display_, &event.xcookie);
        for (auto& listener : listeners_) listener(event);
        if (generic) XFreeEventData(display_, &event.xcookie);
    }
}

}  // namespace platform::x11
