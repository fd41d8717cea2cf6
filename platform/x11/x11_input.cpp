#include "platform/x11/x11_input.h"

#include "platform/qt/descriptor_wait.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::x11 {

unsigned long keysymOf(KeyCode key) {
    using namespace platform::key;
    switch (key) {
        case Enter: return XK_Return;
        case Tab: return XK_Tab;
        case Escape: return XK_Escape;
        case Backspace: return XK_BackSpace;
        case Delete: return XK_Delete;
        case Shift: return XK_Shift_L;
        case Control: return XK_Control_L;
        case Alt: return XK_Alt_L;
        case Left: return XK_Left;
        case Right: return XK_Right;
        case Up: return XK_Up;
        case Down: return XK_Down;
        case Home: return XK_Home;
        case End: return XK_End;
        case PageUp: return XK_Prior;
        case PageDown: return XK_Next;
        case Insert: return XK_Insert;
        default: break;
    }
    if (key >= F1 && key < F(36)) return XK_F1 + (key - F1);
    if (key >= kNamedBase) return 0;
    // Characters: the control characters a text may carry, then Latin-1 as
    // itself, everything else through the Unicode keysym range.
    switch (key) {
        case '\b': return XK_BackSpace;
        case '\t': return XK_Tab;
        case '\n':
        case '\r': return XK_Return;
        case 0x1B: return XK_Escape;
        default: break;
    }
    if ((key >= 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xFF)) return key;
    if (key < 0x20 || (key >= 0x7F && key < 0xA0)) return 0;
    return 0x01000000UL | key;
}

X11Input::X11Input(Connection& connection) : connection_(connection), display_(connection.display()) {
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
    if (!xtest_) std::fprintf(stderr, "Grindolet: the X server lacks XTEST; no mouse or key events can be sent\n");

    // Raw key events reach every client that asks on the root window, grab or
    // no grab, and take nothing away from the window that has the focus.
    if (XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) {
        int xiMajor = 2, xiMinor = 2;
        if (XIQueryVersion(display_, &xiMajor, &xiMinor) == Success) {
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawKeyRelease);
            XISetMask(bits, XI_RawButtonPress);
            XISetMask(bits, XI_RawButtonRelease);
            XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
            ErrorTrap trap(display_);
            XISelectEvents(display_, connection_.root(), &mask, 1);
            rawKeys_ = !trap.failed();
        }
    }
    if (!rawKeys_) std::fprintf(stderr, "Grindolet: no XInput2 raw key events; a key tap between two polls may be missed\n");

    connection_.addEventListener([this](XEvent& e) { onEvent(e); });
}

void X11Input::onEvent(XEvent& event) {
    if (event.type == MappingNotify) {
        if (event.xmapping.request == MappingPointer) pointerMapKnown_ = false;
        else XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != xinputOpcode_ || event.xcookie.data == nullptr) return;
    const int type = event.xcookie.evtype;
    if (type == XI_RawButtonPress || type == XI_RawButtonRelease || type == XI_RawKeyPress || type == XI_RawKeyRelease)
        ++inputEvents_;
    if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
        buttonsChanged_ = true;
        return;
    }
    if (event.xcookie.evtype == XI_RawKeyPress) {
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        if (raw->detail >= 0 && raw->detail < static_cast<int>(pressedSince_.size())) pressedSince_[raw->detail] = true;
    }
}

void X11Input::idleUntilInput(int ms) {
    // Without raw events nothing would wake the wait: look again soon instead.
    if (ms <= 0 || !rawKeys_ || !connection_.alive()) {
        Input::idleUntilInput(ms);
        return;
    }
    Clock& clock = current().clock();
    const std::uint64_t before = inputEvents_;
    const auto arrived = [&] {
        // Another request's reply may have queued events without the socket
        // staying readable: read what Xlib holds as well.
        if (XEventsQueued(display_, QueuedAlready) > 0) connection_.drainEvents();
        return inputEvents_ != before || !connection_.alive() || clock.applicationEnding();
    };
    connection_.drainEvents();  // also sends what is buffered, before sleeping
    if (arrived()) return;
    idleOnDescriptor(ConnectionNumber(display_), ms, arrived, [this] { connection_.drainEvents(); });
}

template <typename Send>
void X11Input::sendSynchronously(Send send) {
    if (!connection_.alive() || !xtest_) return;
    ErrorTrap trap(display_);
    send();
    trap.failed();  // synchronises; a refused event changes nothing for the caller
}

Point X11Input::cursorPos() {
    connection_.drainEvents();
    if (!connection_.alive()) return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    ErrorTrap trap(display_);
    XQueryPointer(display_, connection_.root(), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

void X11Input::setCursorPos(int x, int y) {
    sendSynchronously([&] { XTestFakeMotionEvent(display_, connection_.screenNumber(), x, y, CurrentTime); });
}

namespace {
constexpr std::chrono::milliseconds kButtonMaskLife{100};

unsigned physicalNumber(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return 1;
        case MouseButton::Middle: return 2;
        case MouseButton::Right: return 3;
    }
    return 1;
}
// Queues the releases of what is held, and of the Shift a shifted key added,
// on the given connection; the caller flushes or synchronises.
void writeReleases(Display* d, const HeldInput& held) {
    for (MouseButton button : held.buttons) XTestFakeButtonEvent(d, physicalNumber(button), False, CurrentTime);
    bool shiftToo = false;
    for (KeyCode key : held.keys) {
        const KeySym keysym = keysymOf(key);
        const ::KeyCode code = keysym != 0 ? XKeysymToKeycode(d, keysym) : 0;
        if (code == 0) continue;
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        shiftToo = shiftToo || (XkbKeycodeToKeysym(d, code, 0, 0) != keysym && XkbKeycodeToKeysym(d, code, 0, 1) == keysym);
    }
    if (shiftToo) {
        const ::KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
        if (shift != 0) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
}

}  // namespace

void letGoOnOwnConnection(const std::string& display, const HeldInput& held) {
    if (held.empty()) return;
    const std::unique_ptr<Connection> own = Connection::open(display.c_str());
    if (!own) return;
    Display* d = own->display();
    ErrorTrap trap(d);
    writeReleases(d, held);
    trap.failed();  // synchronises: the server has them before the connection closes
}

namespace {
// How long letting go waits for the server to show that it read the releases.
constexpr int kAnswerWait_ms = 250;
// How long a server that stands still is waited for by the process that keeps
// the connection open for it.
constexpr int kHoldOpen_ms = 5 * 60 * 1000;

enum class Heard { Nothing, Reply, Closed };

// Reads what the server sent without waiting: a reply among it (the only
// request of ours with one is the last), or the connection closed. Only
// calls that a forked child of a threaded process may make; the child also
// writes through Xlib on this connection, which no other thread of the run
// locks (the line is used once, by the thread that forks).
Heard readAnswers(int fd) {
    unsigned char unit[32];  // every event, error and reply of ours is 32 bytes
    for (;;) {
        const ssize_t got = ::recv(fd, unit, sizeof unit, MSG_DONTWAIT);
        if (got == 0) return Heard::Closed;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Heard::Nothing : Heard::Closed;
        }
        if (unit[0] == 1) return Heard::Reply;
    }
}

std::int64_t monotonic_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits up to wait_ms for a reply; Nothing when none came.
Heard awaitReply(int fd, int wait_ms) {
    const std::int64_t deadline = monotonic_ms() + wait_ms;
    for (;;) {
        const Heard heard = readAnswers(fd);
        if (heard != Heard::Nothing) return heard;
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) return Heard::Nothing;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) < 0 && errno != EINTR) return Heard::Closed;
    }
}

// Asks for an answer behind Xlib's back (Xlib reads nothing more on the line).
bool askForAnswer(int fd) {
    unsigned char request[4] = {43 /* GetInputFocus */, 0, 0, 0};
    const std::uint16_t units = 1;
    std::memcpy(request + 2, &units, sizeof units);  // in the connection's byte order, ours
    return ::send(fd, request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof request);
}

// A server that was not answering may take, in the same turn as the releases,
// a press still waiting on another connection of the run, and take it after
// them: once it has answered, the releases go out again, now behind it.
void letGoAgain(Display* d, const HeldInput& held, int wait_ms) {
    writeReleases(d, held);
    XFlush(d);
    if (askForAnswer(ConnectionNumber(d))) awaitReply(ConnectionNumber(d), wait_ms);
}

// An X server drops what a client wrote but it had not read yet once it finds
// the client gone: a process of its own keeps the connection open until the
// server has answered (or for kHoldOpen_ms), whenever this one ends.
void holdOpenUntilAnswered(Display* d, const HeldInput& held) {
    const int fd = ConnectionNumber(d);
    const pid_t pid = ::fork();
    if (pid != 0) return;
    ::setsid();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    // Nothing of the run is kept busy: not its folder, nor its output's pipes
    // (whoever reads them sees their end when the run ends).
    [[maybe_unused]] const int left = ::chdir("/");
    const bool below = fd == 0 || ::close_range(0, static_cast<unsigned>(fd) - 1, 0) == 0;
    const bool above = ::close_range(static_cast<unsigned>(fd) + 1, ~0U, 0) == 0;
    if (!below || !above) {
        const long most = ::sysconf(_SC_OPEN_MAX);
        for (int other = 0; other < (most > 0 ? most : 4096); ++other)
            if (other != fd) ::close(other);
    }
    if (awaitReply(fd, kHoldOpen_ms) == Heard::Reply) letGoAgain(d, held, kAnswerWait_ms * 4);
    ::_exit(0);
}
}  // namespace

std::unique_ptr<ReleaseLine> ReleaseLine::open(const std::string& display) {
    std::unique_ptr<Connection> connection = Connection::open(display.c_str());
    if (!connection) return nullptr;
    Display* d = connection->display();
    int event = 0, error = 0, major = 0, minor = 0;
    // Asks for the extension's number once: later requests carry it unasked.
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) return nullptr;
    // The keyboard map is fetched on its first use and kept; fetch it now.
    const ::KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    if (shift != 0) XkbKeycodeToKeysym(d, shift, 0, 0);
    XSync(d, False);
    return std::unique_ptr<ReleaseLine>(new ReleaseLine(std::move(connection)));
}

ReleaseLine::ReleaseLine(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

bool ReleaseLine::letGo(const HeldInput& held) {
    const std::lock_guard lock(mutex_);
    if (!connection_->alive() || spent_) return false;
    if (held.empty()) return true;
    Display* d = connection_->display();
    writeReleases(d, held);
    // A write of a few bytes on a connection that has been quiet: the
    // kernel's buffer takes them whether or not the server reads.
    XFlush(d);
    if (!connection_->alive()) return false;
    // Whether the server has read them shows in its answer to a request
    // that has one, written behind Xlib's back: the line serves once.
    const int fd = ConnectionNumber(d);
    if (readAnswers(fd) == Heard::Closed) return false;
    spent_ = true;
    if (!askForAnswer(fd)) return false;
    const Heard heard = awaitReply(fd, kAnswerWait_ms);
    if (heard == Heard::Nothing) holdOpenUntilAnswered(d, held);
    return heard != Heard::Closed;
}

void X11Input::sendButton(MouseButton physical, bool down) {
    sendSynchronously([&] { XTestFakeButtonEvent(display_, physicalNumber(physical), down ? True : False, CurrentTime); });
    buttonsChanged_ = true;
}

void X11Input::sendKey(KeyCode wanted, bool down) {
    if (!connection_.alive()) return;
    const KeySym keysym = keysymOf(wanted);
    const ::KeyCode code = keysym != 0 ? XKeysymToKeycode(display_, keysym) : 0;
    if (code == 0) return;  // the keyboard map has no key for it
    const ::KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);

    // A character on the shifted level of its key ('A', '!') needs Shift held.
    const bool needsShift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
                            XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    if (down) {
        bool shiftHeld = false;
        if (needsShift && shift != 0) {
            char keys[32] = {};
            XQueryKeymap(display_, keys);
            for (unsigned k : keycodesOf(key::Shift)) shiftHeld = shiftHeld || (keys[k / 8] & (1 << (k % 8))) != 0;
        }
        shiftAdded_[code] = needsShift && shift != 0 && !shiftHeld;
        sendSynchronously([&] {
            if (shiftAdded_[code]) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
        });
    } else {
        sendSynchronously([&] {
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
            if (shiftAdded_[code]) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        });
        shiftAdded_[code] = false;
    }
}

const std::vector<unsigned char>& X11Input::pointerMapping() {
    // Buttons are polled in every wait: asking the server for the mapping each
    // time would double the round trips. Every client hears of a change.
    connection_.drainEvents();
    if (pointerMapKnown_) return pointerMap_;
    pointerMap_.assign(256, 0);
    if (!connection_.alive()) {
        pointerMap_.clear();
        return pointerMap_;
    }
    ErrorTrap trap(display_);
    const int count = XGetPointerMapping(display_, pointerMap_.data(), static_cast<int>(pointerMap_.size()));
    pointerMap_.resize(static_cast<std::size_t>(std::max(count, 0)));
    pointerMapKnown_ = count > 0;
    return pointerMap_;
}

bool X11Input::buttonHeld(MouseButton physical) {
    // Polled in every wait; the mapping's look-up also keeps the event queue
    // short between key queries.
    const std::vector<unsigned char>& map = pointerMapping();
    const unsigned index = physicalNumber(physical) - 1;
    if (index >= map.size()) return false;
    // The pointer reports logical buttons; the mapping says which one the
    // physical button has become.
    const unsigned logical = map[index];
    if (logical < 1 || logical > 5) return false;
    const std::optional<unsigned> mask = currentButtonMask();
    return mask && (*mask & (Button1Mask << (logical - 1))) != 0;
}

std::optional<unsigned> X11Input::currentButtonMask() {
    // Waits poll the buttons every millisecond. Every press and release also
    // arrives as a raw event, so while none has come the last answer stands;
    // it is asked again at least every kButtonMaskLife, in case one was lost.
    const auto now = std::chrono::steady_clock::now();
    if (rawKeys_ && buttonMaskKnown_ && !buttonsChanged_ && now - buttonMaskTime_ < kButtonMaskLife) return buttonMask_;
    buttonsChanged_ = false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    ErrorTrap trap(display_);
    if (!XQueryPointer(display_, connection_.root(), &root, &child, &rootX, &rootY, &winX, &winY, &mask) &&
        trap.failedSoFar()) {
        buttonMaskKnown_ = false;
        return std::nullopt;
    }
    buttonMask_ = mask;
    buttonMaskKnown_ = true;
    buttonMaskTime_ = now;
    return mask;
}

bool X11Input::buttonsSwapped() {
    const std::vector<unsigned char>& map = pointerMapping();
    return map.size() >= 3 && map[0] == 3 && map[2] == 1;
}

std::vector<unsigned> X11Input::keycodesOf(KeyCode wanted) const {
    std::vector<unsigned long> keysyms;
    switch (wanted) {
        case key::Shift: keysyms = {XK_Shift_L, XK_Shift_R}; break;
        case key::Control: keysyms = {XK_Control_L, XK_Control_R}; break;
        case key::Alt: keysyms = {XK_Alt_L, XK_Alt_R}; break;
        default: keysyms = {keysymOf(wanted)}; break;
    }
    std::vector<unsigned> codes;
    for (unsigned long keysym : keysyms) {
        if (keysym == 0) continue;
        if (const ::KeyCode code = XKeysymToKeycode(display_, keysym); code != 0) codes.push_back(code);
    }
    return codes;
}

std::uint16_t X11Input::keyState(KeyCode wanted) {
    connection_.drainEvents();
    if (!connection_.alive()) return 0;
    char keys[32] = {};
    ErrorTrap trap(display_);
    XQueryKeymap(display_, keys);
    std::uint16_t state = 0;
    for (unsigned code : keycodesOf(wanted)) {
        const bool held = (keys[code / 8] & (1 << (code % 8))) != 0;
        if (held) state |= kKeyHeld;
        // Without raw key events, a key held now is the only press we can see.
        if (pressedSince_[code] || (!rawKeys_ && held)) state |= kKeyPressedSince;
        pressedSince_[code] = false;
    }
    return state;
}

}  // namespace platform::x11
