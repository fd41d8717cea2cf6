#include "platform/timer.h"

namespace platform {

EngineTimer::EngineTimer(std::function<void()> onTimer, int interval_ms, bool enabled)
    : onTimer_(std::move(onTimer)), interval_ms_(interval_ms) {
    setEnabled(enabled);
}

EngineTimer::~EngineTimer() { disarm(); }

void EngineTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    rearm();
}

void EngineTimer::setInterval(int interval_ms) {
    if (interval_ms == interval_ms_) return;  // same interval: countdown goes on
    interval_ms_ = interval_ms;
    rearm();
}

void EngineTimer::setOnTimer(std::function<void()> onTimer) {
    onTimer_ = std::move(onTimer);
    rearm();
}

void EngineTimer::disarm() {
    if (alarm_ != 0 && installed()) clock().cancelAlarm(alarm_);
    alarm_ = 0;
}

void EngineTimer::rearm() {
    disarm();
    // An interval of 0 (or a timer without a handler) never fires.
    if (enabled_ && interval_ms_ > 0 && onTimer_) {
        alarm_ = clock().setAlarm(interval_ms_, [this] { fire(); });
    }
}

void EngineTimer::fire() {
    alarm_ = 0;
    if (!enabled_ || interval_ms_ <= 0 || !onTimer_) return;
    // Re-arm before the handler runs: a handler that waits (and so handles
    // messages) may see this timer fire again; the loop's nested steps rely on it.
    alarm_ = clock().setAlarm(interval_ms_, [this] { fire(); });
    auto handler = onTimer_;
    handler();
}

}  // namespace platform
