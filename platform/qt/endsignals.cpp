// The end signals reach the message loop through a pipe: the handler only
// writes the signal's number, which is all a signal handler may safely do.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <iterator>
#include <memory>

namespace platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> notifier;
std::function<void(int)> onEndSignal;
// What each signal did before; a signal the run was started to ignore (as
// nohup does with SIGHUP) stays ignored.
struct sigaction before[std::size(kEndSignals)];
bool caught[std::size(kEndSignals)] = {};

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        if (caught[i]) sigaction(kEndSignals[i], &action, nullptr);
}

void onSignal(int signal) {
    const int saved = errno;
    // The next one is not asked, it ends the run.
    setHandler(SIG_DFL);
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

void readSignals() {
    char numbers[16];
    ssize_t got = 0;
    int last = 0;
    while ((got = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) last = numbers[got - 1];
    if (last != 0 && onEndSignal) onEndSignal(last);
}

}  // namespace

void catchEndSignals(std::function<void(int)> onEnd) {
    releaseEndSignals();
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    onEndSignal = std::move(onEnd);
    notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(pipeEnds[0]), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { readSignals(); });
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        sigaction(kEndSignals[i], nullptr, &before[i]);
        caught[i] = before[i].sa_handler != SIG_IGN;
    }
    setHandler(onSignal);
}

void releaseEndSignals() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (caught[i]) sigaction(kEndSignals[i], &before[i], nullptr);
        caught[i] = false;
    }
    notifier.reset();
    onEndSignal = nullptr;
    for (int& end : pipeEnds) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

}  // namespace platform
