// The end signals reach a thread of their own through a pipe: the handler only
// writes the signal's number, which is all a signal handler may safely do.
// That thread hands the first to the message loop and ends the run on the
// next, whether or not the loop still runs. An exit() while they are caught
// (Qt's X plugin calls exit(1) when the display's connection breaks) ends the
// run in our own words.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/settingsfile.h"

namespace platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the next signal lets the letting go and a settings copy in use be
// finished with: the process ends by then, whatever the X server does.
constexpr int kEndGrace_ms = 2000;

int signalPipe[2] = {-1, -1};  // the handler writes, the thread reads
int stopPipe[2] = {-1, -1};    // written once to stop the thread
// The thread and what it uses are never destroyed: an exit() from anywhere
// runs the destructors of statics while the thread still runs, and a joinable
// std::thread's destructor would end the process through std::terminate.
std::thread& watcher = *new std::thread;
// Lives on the thread that caught the signals: the first is handled there.
QObject* receiver = nullptr;
std::function<void(int)>& onEndSignal = *new std::function<void(int)>;
// Set once exit() has begun: a signal then ends the run at once, as the
// message loop will not run again.
std::atomic<bool> exiting{false};
// What each signal did before; a signal the run was started to ignore (as
// nohup does with SIGHUP) stays ignored.
struct sigaction before[std::size(kEndSignals)];
bool caught[std::size(kEndSignals)] = {};

void onSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

// Starts letting go of what the program holds on a thread of its own, to be
// waited for only until a deadline: the X server may not answer at all. A
// write to a display that vanished fails there instead of ending the process.
// The flag is set once it is done.
std::shared_ptr<std::atomic<bool>> startLettingGo() {
    const auto done = std::make_shared<std::atomic<bool>>(true);
    if (!installed()) return done;
    const HeldInput held = inputGate().held();
    if (held.empty()) return done;
    *done = false;
    std::thread([done, held] {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        current().letGoFromAnyThread(held);
        *done = true;
    }).detach();
    return done;
}

// Sleeps in short steps until done() or the deadline, whichever comes first.
template <typename Done>
void waitUntil(Done done, std::chrono::steady_clock::time_point deadline) {
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The next signal: the run may no longer handle messages, so this thread lets
// go of what the program holds and removes its private copies itself, then
// the signal ends the process as it would have without us.
// closing: the first signal was handed to the message loop, whose close may
// be saving the settings.
[[noreturn]] void endAtOnce(int signal, bool closing) {
    std::fprintf(stderr, "grindolet: a second end signal (%d): ending at once\n", signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndGrace_ms);
    const auto letGo = startLettingGo();
    // The close the first signal began saves the settings on the main thread
    // and removes the copies when the loop is over: it is given the grace to
    // get there (a run that stands still never does), and a save still under
    // way then the rest.
    if (closing) {
        waitUntil(settingsCopiesDiscarded, deadline - std::chrono::milliseconds(kEndGrace_ms / 8));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (const std::optional<std::string> cutShort = discardSettingsCopies(std::max<int>(0, static_cast<int>(left.count())))) {
        const std::string file = cutShort->empty() ? std::string("the settings file") : *cutShort;
        std::fprintf(stderr,
                     "grindolet: the save of the settings to %s was cut short by the end; the file is whole, as "
                     "it was before unless the new settings were already in place\n",
                     file.c_str());
    }
    waitUntil([&letGo] { return letGo->load(); }, deadline);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::kill(::getpid(), signal);
    // Not reached for the end signals, whose default is to end the process.
    std::_Exit(128 + signal);
}

void watch() {
    int seen = 0;
    pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        char numbers[16];
        const ssize_t got = ::read(signalPipe[0], numbers, sizeof numbers);
        if (got <= 0) continue;
        for (ssize_t i = 0; i < got; ++i) {
            const int signal = numbers[i];
            if (++seen > 1 || exiting) endAtOnce(signal, seen > 1 && !exiting);
            QMetaObject::invokeMethod(
                receiver, [signal] { if (onEndSignal) onEndSignal(signal); }, Qt::QueuedConnection);
        }
    }
}

void closePipe(int (&ends)[2]) {
    for (int& end : ends) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

// Qt's connection to the display is broken (Qt ends the run on that).
bool displayLost() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr && x11->connection() != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

void onExit() {
    exiting = true;
    if (!displayLost()) return;
    // Only Qt's connection may be gone (a desktop's force quit kills that
    // alone): the program's own lets go where the server still listens.
    // What the rest of exit() would destroy may still be in use below us: end
    // here.
    std::fputs("grindolet: the connection to the display was lost; ending\n", stderr);
    const auto letGo = startLettingGo();
    waitUntil([&letGo] { return letGo->load(); }, std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndGrace_ms));
    discardSettingsCopies(0);
    std::_Exit(1);
}

}  // namespace

void catchEndSignals(std::function<void(int)> onEnd) {
    releaseEndSignals();
    static const bool exitWatched = std::atexit(onExit) == 0;
    (void)exitWatched;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        closePipe(signalPipe);
        return;
    }
    onEndSignal = std::move(onEnd);
    receiver = new QObject;
    watcher = std::thread(watch);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        sigaction(kEndSignals[i], nullptr, &before[i]);
        caught[i] = before[i].sa_handler != SIG_IGN;
        if (caught[i]) sigaction(kEndSignals[i], &action, nullptr);
    }
}

void releaseEndSignals() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (caught[i]) sigaction(kEndSignals[i], &before[i], nullptr);
        caught[i] = false;
    }
    if (watcher.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &stop, 1);
        watcher.join();
    }
    delete receiver;
    receiver = nullptr;
    onEndSignal = nullptr;
    closePipe(signalPipe);
    closePipe(stopPipe);
}

bool exitBegun() { return exiting; }

}  // namespace platform
