// The task's stop and pause: one object that every wait, prompt, step, run
// and the task loop ask.
//
// A task lives from the Start's press until it is over ("Press Start to
// begin.", a task that ends itself, or a Start that arms nothing). While it
// lives, the user's hold of the secondary button is remembered the first time
// anything looks at the button, even when the user lets go before the task's
// next stop test; from then on nothing goes out to the game, interruptible
// waits return at once, and the next stop test stops the task. A pause that
// ends the chain of steps under way stops its input too, until F11 resumes
// it; it never cancels a hold seen before or during it.
#pragma once

#include <cstdint>

#include "platform/timer.h"

class TaskStop {
public:
    // The Start's press: a task begins, no hold seen, not paused.
    void begin();
    // The loop is armed (the Start, F11, a queue form's start): the task lives.
    void arm() { live_ = true; }
    // The task is over: the hold and the pause are forgotten.
    void end();
    bool live() const { return live_; }

    // Looks at the secondary button now (swapped buttons honoured); a hold
    // seen while the task lives is remembered. True when it is held now.
    bool look();
    // A hold seen through the engine's button test.
    void sawhold() {
        if (live_) held_ = true;
    }
    // The user's hold was seen while the task lives.
    bool held() const { return live_ && held_; }

    void setpaused(bool paused) { paused_ = paused; }
    bool paused() const { return live_ && paused_; }

    // Nothing more goes out to the game: the hold was seen, the pause ended
    // the chain of steps under way, or the application is ending.
    bool stopped() const;

    // The one timed wait (the main window's and the bank run form's): arms
    // the given one-shot timer, whose handler sets done, and handles messages
    // until done is set or the application is ending. The button does not
    // cut it short, but while the task lives it looks at least every
    // kLook_ms, so a hold let go of before the wait ends is remembered.
    void timedwait(platform::EngineTimer& timer, bool& done, std::int64_t length_ms);
    // The clock-deadline wait, idling until input or the deadline (a day
    // fraction of the clock's now). The interruptible one returns at once
    // when the button is held or the task is stopped; the other runs on and
    // remembers a hold.
    void deadlinewait(double deadline, bool interruptible);

    // While the task lives, a wait looks at the button at least this often.
    static constexpr int kLook_ms = 100;

private:
    bool live_ = false;
    bool held_ = false;
    bool paused_ = false;
};

// The one task of the program.
inline TaskStop taskstop;
