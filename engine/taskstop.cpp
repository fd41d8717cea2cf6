// The task's stop and pause, and the waits that look at the button for it.
#include "engine/taskstop.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

std::uint64_t TaskStop::context() const {
    // A Start runs for its own task even inside a chain's wait.
    if (chaindepth_ > 0 && starts_.empty()) return chain_;
    if (!live_) return 0;
    return starts_.empty() ? latest_ : starts_.back();
}

void TaskStop::newtask() {
    ++latest_;
    live_ = true;
    paused_ = false;
    // A key pressed before the task began is not the task's.
    readkeys();
    forgetkeys();
}

void TaskStop::startpressed() {
    newtask();
    starts_.push_back(latest_);
    ++startspressed_;
}

void TaskStop::startdone(bool armed) {
    const bool replaced = startreplaced();
    if (!starts_.empty()) starts_.pop_back();
    // A replaced Start has no say: the Start that replaced it decided.
    if (replaced) return;
    // A chain under way that saw no hold goes on as this task's; one that saw
    // it stays dead.
    if (chaindepth_ > 0 && chain_ > dead_) chain_ = latest_;
    if ((!armed || latest_ <= dead_) && !ownchain()) ended();
}

void TaskStop::armed() {
    const bool over = latest_ <= dead_ && starts_.empty() && chaindepth_ == 0 && !paused_;
    if (!live_ || over) newtask();
}

void TaskStop::chainbegun() {
    if (chaindepth_++ == 0) chain_ = live_ ? latest_ : 0;
}

void TaskStop::chainended(bool armed) {
    if (chaindepth_ == 0) return;
    if (--chaindepth_ > 0) return;
    const std::uint64_t chain = chain_;
    chain_ = 0;
    // A replaced task's chain has no say over the task that lives now. A
    // paused task waits for F11 or the hold that ends it.
    if (chain == 0 || !starts_.empty()) return;
    if (chain != latest_) {
        if (!armed && latest_ <= dead_) ended();
        return;
    }
    if (!armed && !paused_) ended();
}

void TaskStop::pausetaken() {
    if (!live_) return;
    paused_ = true;
    // The F12 is taken; an F11 read before it is not for this pause, one read
    // after it resumes the task at once.
    const std::uint64_t taken = pausekey_;
    pausekey_ = 0;
    pausekeytest_ = false;
    if (resumekey_ < taken) resumekey_ = 0;
}

void TaskStop::resumed() {
    paused_ = false;
    const std::uint64_t taken = resumekey_;
    resumekey_ = 0;
    resumekeytest_ = false;
    if (pausekey_ < taken) pausekey_ = 0;
}

void TaskStop::holdseen() {
    if (context() != 0) dead_ = std::max(dead_, latest_);
}

void TaskStop::stopsaid() {
    if (live_) dead_ = std::max(dead_, latest_);
    paused_ = false;
    if (starts_.empty() && !ownchain()) ended();
}

void TaskStop::ended() {
    live_ = false;
    paused_ = false;
    forgetkeys();
}

void TaskStop::reset() {
    *this = TaskStop{};
}

bool TaskStop::look() {
    const auto button = swapped_ ? platform::MouseButton::Left : platform::MouseButton::Right;
    const bool down = platform::input().buttonHeld(button);
    if (down) holdseen();
    return down;
}

void TaskStop::readkeys() {
    platform::Input& input = platform::input();
    const auto pressed = [&input](platform::KeyCode key) {
        return (input.keyState(key) & (platform::kKeyHeld | platform::kKeyPressedSince)) != 0;
    };
    // Both read at once: the resume counts as the later one, so that an F11
    // is never thrown away by the F12 before it.
    if (pressed(platform::key::F12)) {
        pausekey_ = ++keyreads_;
        pausekeytest_ = true;
    }
    if (pressed(platform::key::F11)) {
        resumekey_ = ++keyreads_;
        resumekeytest_ = true;
    }
}

bool TaskStop::keytest(platform::KeyCode key) {
    readkeys();
    bool& seen = key == platform::key::F12 ? pausekeytest_ : resumekeytest_;
    const bool pressed = seen;
    seen = false;
    return pressed;
}

void TaskStop::forgetkeys() {
    pausekey_ = 0;
    resumekey_ = 0;
}

bool TaskStop::pausepressed() {
    if (!live_ || paused_) return false;
    readkeys();
    return pausekey_ != 0;
}

bool TaskStop::resumepressed() {
    if (!paused()) return false;
    readkeys();
    return resumekey_ != 0;
}

bool TaskStop::waitlook() {
    const bool down = look();
    if (live_) readkeys();
    return down;
}

TaskStop::Verdict TaskStop::verdict() {
    const bool down = look();
    if (platform::clock().applicationEnding()) return Verdict::Stop;
    const std::uint64_t c = context();
    if (c != 0 && c <= dead_) return c == latest_ ? Verdict::Stop : Verdict::Unwind;
    if (startreplaced()) return Verdict::Unwind;
    // Held now is the stop, in a task or not.
    if (down) return Verdict::Stop;
    if (paused()) return Verdict::Unwind;
    return Verdict::Go;
}

bool TaskStop::held() const {
    const std::uint64_t c = context();
    return c != 0 && c <= dead_;
}

bool TaskStop::stopped() const {
    return held() || startreplaced() || (paused() && chaindepth_ > 0) || platform::clock().applicationEnding();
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
    // A Start pressed inside this wait waits on the same timer, but its
    // prompts are not this wait's business: this wait then runs out its own
    // length, so a step does not go on before the game is ready.
    const std::int64_t until_ms = clock.tickMs() + length_ms;
    const std::uint64_t startsbefore = startspressed_;
    for (;;) {
        if (done) {
            const std::int64_t left_ms = until_ms - clock.tickMs();
            if (left_ms <= 0 || startspressed_ == startsbefore) return;
            done = false;
            timer.setEnabled(false);
            timer.setInterval(left_ms > INT_MAX ? INT_MAX : static_cast<int>(left_ms));
            timer.setEnabled(true);
        }
        clock.handleOneMessage();
        clock.yieldProcessor();
        if (clock.applicationEnding()) return;
        // A hold seen now stops the task at its next stop test, even when the
        // user lets go before.
        if (live_) waitlook();
        lookout.arm();
    }
}

void TaskStop::deadlinewait(double deadline, bool interruptible) {
    platform::Clock& clock = platform::clock();
    Lookout lookout(*this);
    while (clock.now() < deadline) {
        // The interruptible form ends on the button held now or on the stop
        // the task already saw; the other remembers a hold and runs on.
        const bool down = waitlook();
        if (interruptible && (down || stopped())) return;
        clock.handleAllMessages();
        if (clock.applicationEnding()) return;
        lookout.arm();
        // Sleep until the deadline; a press of the held button wakes the wait early.
        platform::input().idleUntilInput(millisecondsUntil(deadline));
    }
}
