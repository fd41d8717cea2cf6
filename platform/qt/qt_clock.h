// The real clock: the wall clock and Qt's event loop.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <map>

#include "platform/platform.h"

class QTimer;

namespace platform {

class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;
    double now() override;
    std::int64_t tickMs() override;
    AlarmId setAlarm(std::int64_t delay_ms, std::function<void()> fn) override;
    void cancelAlarm(AlarmId id) override;
    void handleOneMessage() override;
    void handleAllMessages() override;
    void idle(int ms) override;
    void block(int ms) override;
    void yieldProcessor() override;
    bool applicationEnding() override { return ending_; }
    void setApplicationEnding(bool ending) override { ending_ = ending; }

private:
    QElapsedTimer elapsed_;
    std::map<AlarmId, QTimer*> alarms_;
    AlarmId next_ = 1;
    bool ending_ = false;
};

// Converts between Qt's date-time and days since 30 December 1899.
double toDays(const QDateTime& t);
QDateTime fromDays(double days);

}  // namespace platform
