// The task's life, its stop and its pause: one object that is told what
// happens (the Start's press, the loop armed, a chain of steps begun and
// ended, a pause taken and resumed, a hold seen, a task over) and that every
// wait, prompt, step, run and the task loop ask.
//
// Every task has a number of its own, given at the Start's press (or when a
// queue form arms the loop while no task lives). A hold of the secondary
// button seen while a task lives ends every task numbered so far for good,
// even when the user lets go before the next stop test: nothing of theirs
// goes out to the game again, interruptible waits return at once, and the
// next stop test stops the task. A Start pressed after the hold begins a task
// with a new number, so the hold does not carry over to it, and the chain of
// the task it ended stays dead underneath it: that chain unwinds without a
// word when it comes back from its wait. A chain that saw no hold and is
// still under way when a Start ends goes on as the new task's.
//
// A Start pressed while another Start still asks for its clicks (a double
// click on Start) replaces it: the earlier Start sends and arms nothing more
// and unwinds without a word when it comes back from its wait.
//
// The pause belongs to the task too: F12 and F11 are read here only, each
// read noted in the order it came, so that the later key wins; a task begins
// without any press from before it; a pause never cancels a hold.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/timer.h"
#include "platform/types.h"

class TaskStop {
public:
    // What a stop test finds for the code that asks.
    enum class Verdict {
        Go,      // carry on
        Stop,    // this task is to stop now: the caller says so and lets go of the loop
        Unwind,  // the chain ends without a word: the task is paused, or a newer task replaced this one
    };

    // ---- what happens ----
    // The Start's press: a new task, no hold seen, not paused, no key from before.
    void startpressed();
    // The Start's handler returns; armed: the loop timer is on.
    void startdone(bool armed);
    // The loop is armed (the Start, F11, a queue form's start): a task lives,
    // a new one unless one lives already.
    void armed();
    // A chain of steps begins and ends (the loop timer's handler); armed: the
    // loop timer is still on. A task whose chain ended it is over then.
    void chainbegun();
    void chainended(bool armed);
    // The pause is taken (an F12 came); F11 resumed the task.
    void pausetaken();
    void resumed();
    // The user's hold: while a task lives, every task so far is over for good.
    void holdseen();
    // The task's stop was said: nothing more of it goes out, and it is over
    // once no chain or Start of it is under way.
    void stopsaid();
    // The task is over (nothing armed, or a log-on that the hold ended).
    void ended();
    // Everything forgotten (a fresh engine).
    void reset();

    // The secondary button is the physical right one unless the buttons are swapped.
    void setswapped(bool swapped) { swapped_ = swapped; }

    // ---- the readers ----
    // The one reader of the secondary button. True when it is held now; a
    // hold is told to holdseen().
    bool look();
    // An F12 not yet taken, for a living task that is not paused.
    bool pausepressed();
    // An F11 that came after the pause's F12.
    bool resumepressed();
    // The pause-key and resume-key tests of the code beside the task
    // (AutoCustom ends on F12): the key held now, or read pressed since the
    // previous test, here or by a wait of the task, and not taken by the task
    // since. Each read also counts for the task.
    bool keytest(platform::KeyCode key);

    // ---- a walking run ----
    // A bank, bed or smelt run under way keeps an F12 for the task's test
    // after it: no pause is taken inside the run.
    void runbegun() { ++runs_; }
    void runended() { if (runs_ > 0) --runs_; }
    bool inrun() const { return runs_ > 0; }

    // ---- the questions ----
    // Looks at the button, then answers for the code running now (a button
    // held now is a stop even when no task lives).
    Verdict verdict();
    // Nothing more goes out to the game from the code running now: its task
    // saw the hold, the pause ended its chain, or the application is ending.
    bool stopped() const;
    // The code running now belongs to a task a hold ended.
    bool held() const;
    bool paused() const { return live_ && paused_; }
    bool live() const { return live_; }
    bool chainunderway() const { return chaindepth_ > 0; }
    bool starting() const { return !starts_.empty(); }
    // The Start running now was replaced by a newer press of Start.
    bool startreplaced() const { return !starts_.empty() && starts_.back() != latest_; }
    // The chain under way belongs to a task a newer one replaced.
    bool chainsuperseded() const { return chaindepth_ > 0 && chain_ != latest_; }
    // The chain under way belongs to a task a hold ended.
    bool chainheld() const { return chaindepth_ > 0 && chain_ != 0 && chain_ <= dead_; }

    // The one timed wait (the main window's and the bank run form's): arms
    // the given one-shot timer, whose handler sets done, and handles messages
    // until done is set or the application is ending. A wait nested in it on
    // the same timer ends it too, unless a Start was pressed meanwhile. The button does not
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
    // The task the code running now belongs to (0: none).
    std::uint64_t context() const;
    void newtask();
    // A chain of the newest task is under way.
    bool ownchain() const { return chaindepth_ > 0 && chain_ == latest_; }
    // Notes F11 and F12 presses in the order they are read.
    void readkeys();
    void forgetkeys();
    // A look of a wait: the button, and the keys while the task lives. True
    // when the button is held now.
    bool waitlook();

    bool swapped_ = false;
    bool live_ = false;
    bool paused_ = false;
    std::uint64_t latest_ = 0;  // the newest task's number
    std::uint64_t dead_ = 0;    // every task up to this number is over for good
    std::uint64_t chain_ = 0;   // the task of the chain under way
    int chaindepth_ = 0;
    std::vector<std::uint64_t> starts_;  // the tasks of the Start handlers running, innermost last
    std::uint64_t startspressed_ = 0;    // presses of Start so far
    // When each key was last read pressed (0: not since it was taken or forgotten).
    std::uint64_t keyreads_ = 0;
    std::uint64_t pausekey_ = 0;
    std::uint64_t resumekey_ = 0;
    // A key read pressed and not yet given to keytest().
    bool pausekeytest_ = false;
    bool resumekeytest_ = false;
    int runs_ = 0;  // walking runs under way
};

// The one task of the program.
inline TaskStop taskstop;
