/*
 * Implements the Clock on Qt: wall time as fractional days since a fixed epoch, a monotonic
 * millisecond tick, and one-shot alarms held in a map by id. Alarms fire only while Qt's event
 * loop runs, through handleOneMessage, handleAllMessages or idle. idleOnDescriptor calls poll()
 * itself when no QCoreApplication exists.
 */
#include "platform/qt/qt_clock.h"

#include "platform/qt/descriptor_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cmath>

#include <poll.h>

namespace platform {

namespace {
const QDate kEpoch(1899, 12, 30);

// Sets fired once ms milliseconds have passed, for an idle loop's end.
void startWakeTimer(QTimer& timer, int ms, bool& fired) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(ms);
}
}

double toDays(const QDateTime& t) {
    const double day = static_cast<double>(kEpoch.daysTo(t.date()));
    const double ms = static_cast<double>(t.time().msecsSinceStartOfDay());
    // Example: 31 December 1899 at 06:00 gives 1 + 21600000 / 86400000 = 1.25.
    return day + ms / 86400000.0;
}

QDateTime fromDays(double days) {
    // floor rather than truncation, so -0.25 becomes day -1 plus 0.75 of a day, which is 18:00 on
    // 29 December 1899.
    const auto whole = static_cast<qint64>(std::floor(days));
    const auto ms = static_cast<int>(std::llround((days - static_cast<double>(whole)) * 86400000.0));
    return QDateTime(kEpoch.addDays(whole), QTime(0, 0)).addMSecs(ms);
}

QtClock::QtClock() { elapsed_.start(); }

QtClock::~QtClock() {
    for (auto& [id, timer] : alarms_) delete timer;
}

double QtClock::now() { return toDays(QDateTime::currentDateTime()); }

std::int64_t QtClock::tickMs() { return elapsed_.elapsed(); }

AlarmId QtClock::setAlarm(std::int64_t delay_ms, std::function<void()> fn) {
    const AlarmId id = next_++;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The entry is erased before fn runs, so fn may set or cancel alarms; a cancelled alarm whose
    // timeout was already queued finds no entry and does nothing.
    QObject::connect(timer, &QTimer::timeout, [this, id, fn = std::move(fn)] {
        auto it = alarms_.find(id);
        if (it == alarms_.end()) return;
        // deleteLater, because the timer is still emitting this signal.
        it->second->deleteLater();
        alarms_.erase(it);
        fn();
    });
    alarms_[id] = timer;
    // A negative delay is treated as zero and fires on the next pass of the event loop.
    timer->start(static_cast<int>(std::max<std::int64_t>(delay_ms, 0)));
    return id;
}

void QtClock::cancelAlarm(AlarmId id) {
    auto it = alarms_.find(id);
    if (it == alarms_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    alarms_.erase(it);
}

void QtClock::handleOneMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void QtClock::handleAllMessages() { QCoreApplication::processEvents(); }

// The wait also ends early once setApplicationEnding(true) runs from an event handled during it.
void QtClock::idle(int ms) {
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    bool done = false;
    QTimer wake;
    startWakeTimer(wake, ms, done);
    while (!done && !ending_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void idleOnDescriptor(int fd, int ms, const std::function<bool()>& done, const std::function<void()>& readable) {
    // With no QCoreApplication there is no Qt event loop to wait in, so poll() watches fd until
    // done() or the deadline.
    if (QCoreApplication::instance() == nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            // Rounding up keeps a leftover fraction of a millisecond from becoming a zero timeout
            // and an early return.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) > 0) readable();
        }
        return;
    }
    QSocketNotifier notifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&readable] { readable(); });
    bool timedOut = false;
    QTimer timer;
    startWakeTimer(timer, ms, timedOut);
    while (!timedOut && !done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtClock::block(int ms) {
    // Sleeps without handling any events, unlike idle.
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void QtClock::yieldProcessor() { QThread::yieldCurrentThread(); }

}  // namespace platform
