// The task's stop and pause, and the waits that look at the button for it.
#include "engine/taskstop.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// Keeps a wait of a living task waking every kLook_ms, so that it looks at
// the button even when no message comes (no wake-up when no task lives).
class Lookout {
public:
    explicit Lookout(const TaskStop& task) : task_(task) { arm(); }
    ~Lookout() {
        if (alarm_ != 0) platform::clock().cancelAlarm(alarm_);
    }
    Lookout(const Lookout&) = delete;
    Lookout& operator=(const Lookout&) = delete;
    // The wake-up only makes the idling wait come back and look.
    void arm() {
        if (task_.live() && alarm_ == 0)
            alarm_ = platform::clock().setAlarm(TaskStop::kLook_ms, [this] { alarm_ = 0; });
    }

private:
    const TaskStop& task_;
    platform::AlarmId alarm_ = 0;
};

// Whole milliseconds from now to a deadline, rounded down so that a wait never
// sleeps past it, and at least one.
int millisecondsUntil(double deadline) {
    const double left_ms = std::floor((deadline - platform::clock().now()) * 86400000.0);
    return left_ms < 1.0 ? 1 : static_cast<int>(std::min(left_ms, static_cast<double>(INT_MAX)));
}

}  // namespace

void TaskStop::begin() {
    live_ = true;
    held_ = false;
    paused_ = false;
}

void TaskStop::end() {
    live_ = false;
    held_ = false;
    paused_ = false;
}

bool TaskStop::look() {
    // The secondary button is the physical right one unless the buttons are swapped.
    const auto button = swapbuttons ? platform::MouseButton::Left : platform::MouseButton::Right;
    const bool down = platform::input().buttonHeld(button);
    if (down) sawhold();
    return down;
}

bool TaskStop::stopped() const {
    return (live_ && (held_ || (paused_ && loopdepth > 0))) || platform::clock().applicationEnding();
}

void TaskStop::timedwait(platform::EngineTimer& timer, bool& done, std::int64_t length_ms) {
    if (length_ms <= 0) return;  // zero returns at once; a negative length too
    platform::Clock& clock = platform::clock();
    if (clock.applicationEnding()) return;  // also a wait begun after the close
    Lookout lookout(*this);
    done = false;
    // A nested wait re-arms the one timer; a running timer of this interval keeps its countdown.
    timer.setInterval(length_ms > INT_MAX ? INT_MAX : static_cast<int>(length_ms));
    timer.setEnabled(true);
    for (;;) {
        if (done) return;
        clock.handleOneMessage();
        clock.yieldProcessor();
        if (clock.applicationEnding()) return;
        // A hold seen now stops the task at its next stop test, even when the
        // user lets go before.
        if (live_) look();
        lookout.arm();
    }
}

void TaskStop::deadlinewait(double deadline, bool interruptible) {
    platform::Clock& clock = platform::clock();
    Lookout lookout(*this);
    while (clock.now() < deadline) {
        // The interruptible form ends on the button held now or on the stop
        // the task already saw; the other remembers a hold and runs on.
        if (interruptible && (look() || stopped())) return;
        if (!interruptible && live_) look();
        clock.handleAllMessages();
        if (clock.applicationEnding()) return;
        lookout.arm();
        // Sleep until the deadline; a press of the held button wakes the wait early.
        platform::input().idleUntilInput(millisecondsUntil(deadline));
    }
}
