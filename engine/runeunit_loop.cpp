// The task loop: one step after another inside the loop timer's handler until
// a stop or pause test ends the chain; pause on F12, resume on F11.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <cstdio>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Date-times compared in whole milliseconds, so that an interval falls due
// at its exact millisecond and not an ulp later.
std::int64_t toms(TDateTime t) { return std::llround(t * static_cast<double>(kMsPerDay)); }

std::int64_t intervalms(int mins, int secs) {
    return static_cast<std::int64_t>(mins) * 60000 + static_cast<std::int64_t>(secs) * 1000;
}

// A tick that finds the chain of a replaced task still unwinding comes back
// this much later.
constexpr int kChainGone_ms = 100;

// Tells the task's stop object that a chain began and ended, on every way out
// of the handler; it decides whether the task is over then.
class ChainGuard {
public:
    explicit ChainGuard(const platform::EngineTimer& loop) : loop_(loop) {
        ++loopdepth;
        taskstop.chainbegun();
    }
    ~ChainGuard() {
        --loopdepth;
        taskstop.chainended(loop_.enabled());
    }
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;

private:
    const platform::EngineTimer& loop_;
};

}  // namespace

TRepeatWait repeatwait(const std::string& firstkind, std::size_t targetcount, int delayposition, int fishdelayposition) {
    const double delaysecs = delaypositionsecs(delayposition);
    // Halves to even: the repeat delays of the delay slider's table depend on it.
    if (firstkind == "FISH")
        return {static_cast<int>(std::nearbyint(delaypositionsecs(fishdelayposition) * 1000.0)), false};
    if (firstkind == "TRAIN") return {5000, true};
    if (firstkind == "ROCK" && targetcount > 1)
        return {static_cast<int>(std::nearbyint(delaysecs * 2.7)) * 1000, true};
    if (firstkind.compare(0, 5, "SMITH") == 0 && firstkind.size() >= 5)
        return {static_cast<int>(std::nearbyint(delaysecs * 1.8)) * 1000, true};
    return {static_cast<int>(std::nearbyint(delaysecs * 1000.0)), false};
}

int TRune::runningmode() const { return taskstop.live() ? taskmode : ChoiceBox->currentIndex(); }

std::string TRune::firstkind() const { return targets.empty() ? std::string() : targets.front().Kind; }

void TRune::showruntime() {
    const std::int64_t elapsed = std::max<std::int64_t>(toms(platform::clock().now()) - toms(starttime), 0);
    const std::int64_t secs = elapsed / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>((secs / 3600) % 24), static_cast<int>((secs / 60) % 60),
                  static_cast<int>(secs % 60));
    setWindowTitle(QString("Grindolet running for %1").arg(text));
}

void TRune::jitter() {
    const platform::Point at = platform::input().cursorPos();
    const int b = Random(10);  // b first: seeded runs (the probing scenarios) repeat only in this order
    const int a = Random(10);
    movemouse(at.x + a - 5, at.y + b - 5);
}

void TRune::repeatdelaywait() {
    const TRepeatWait wait = repeatwait(firstkind(), targets.size(), delay->value(), fishdelay->value());
    if (wait.interruptible) {
        const int secs = wait.length_ms / 1000;
        waitseconds(secs / 60, secs % 60, true);
    } else {
        waitms(wait.length_ms);
    }
}

StepEnd TRune::modestep(int modeindex) {
    if (modeindex < 0 || modeindex >= kModeCount) return StepEnd::Done;
    // A step set in the links stands in for the mode's own.
    if (const auto& standin = standins.modesteps[static_cast<std::size_t>(modeindex)]) return standin();
    switch (modeindex) {
        case mode::Rockpick: return stepmining();
        case mode::AutoCook: return stepcooking();
        case mode::AutoSmelt: return stepsmelting();
        case mode::AutoFish: return stepfishing();
        case mode::AutoClaySoften: return stepclaysoftening();
        case mode::AutoCraft: return stepcrafting();
        case mode::AutoSmith: return stepsmithing();
        case mode::AutoTrain: return autotrainstep();
        case mode::BoneCollector: return bonecollectorstep();
        case mode::AutoWoodCut: return woodcutstep();
        case mode::AutoClick: return stepclicking();
        case mode::AutoPickup: return steppickingup();
        case mode::RandomMine: return randominestep();
        case mode::AutoThief: return stepstealing();
        default: return StepEnd::Done;
    }
}


void TRune::Timer1Timer() {
    // One chain at a time: a tick that arrives while a step waits (Start or a
    // queue form re-armed the timer) leaves the running chain to go on.
    // A chain of a task that a hold ended and a newer Start replaced sends
    // nothing more; this task's chain begins once it has unwound.
    if (taskstop.chainunderway()) {
        Timer1.setInterval(taskstop.chainsuperseded() ? kChainGone_ms : 0);
        return;
    }
    // No chain begins inside a Start's prompts and waits: the Start arms its
    // own first step, or the tick comes back once it is done.
    if (taskstop.starting()) {
        Timer1.setInterval(kChainGone_ms);
        return;
    }
    ChainGuard chain(Timer1);
    stoplooktimer.setEnabled(false);  // the steps look at the button themselves
    platform::Clock& clock = platform::clock();
    for (;;) {
        // The timer stays enabled (the task's running flag) but ticks no more.
        Timer1.setInterval(0);
        if (shouldstop()) return;
        if (shouldpause()) return;
        showruntime();
        const std::string kind = firstkind();
        if (kind != "CLICK") jitter();

        if (relogonref == 0) relogonref = clock.now();
        const bool multirock = kind == "ROCK" && targets.size() > 1;
        const bool relogonmultirock = links.relogonmultirock && links.relogonmultirock();
        if (relogonactive && !(multirock && !relogonmultirock) &&
            toms(relogonref) + intervalms(relogonmins, relogonsecs) < toms(clock.now()))
            autologonscript();

        if (minuteref == 0) minuteref = clock.now();
        // The searching kinds record no minute-timer spot: their search runs its own action.
        const bool searching = kind == "TRAIN" || kind == "BONE" || kind == "TREE";
        if (minuteactive && toms(minuteref) + intervalms(minutemins, minutesecs) <= toms(clock.now()) && !searching)
            dominuteminder();

        if (modestep(runningmode()) == StepEnd::End) return;

        if (shouldpause()) return;
        if (shouldstop()) return;
        if (staythereactive && targets.size() == 1 && !staythereplus) stabilize(false);
        repeatdelaywait();
        if (shouldpause()) return;
        if (shouldstop()) return;
    }
}

bool TRune::shouldstop() {
    TaskStop::Verdict verdict = taskstop.verdict();
    // A step that ended the task turned the loop timer off.
    if (verdict == TaskStop::Verdict::Go && !Timer1.enabled()) verdict = TaskStop::Verdict::Stop;
    switch (verdict) {
        case TaskStop::Verdict::Go: return false;
        case TaskStop::Verdict::Unwind: return true;
        case TaskStop::Verdict::Stop: saystopped(); return true;
    }
    return true;
}

void TRune::saystopped() {
    Timer1.setEnabled(false);
    pauseenabletimer.setEnabled(false);
    stoplooktimer.setEnabled(false);
    // Nothing more goes out while the chain or the Start under way unwinds.
    taskstop.stopsaid();
    logadd("Action stopped");
    setInstruct("Press Start to begin.");
    Markbutton->setText("Start");
}

bool TRune::shouldpause() {
    // A pause taken already ends every chain and step under way, once.
    if (taskstop.paused()) return true;
    // The stop comes first: a pause never cancels a hold seen before it.
    if (taskstop.verdict() != TaskStop::Verdict::Go) return false;
    // Inside a walking run the F12 waits for the test after it.
    if (taskstop.inrun()) return false;
    if (!taskstop.pausepressed()) return false;
    taskstop.pausetaken();
    Timer1.setEnabled(false);
    stoplooktimer.setEnabled(false);
    pauseenabletimer.setEnabled(true);
    setInstruct("Paused.. Press F11 to unpause");
    logadd("Paused AutoAction");
    return true;
}

void TRune::pauseenabletimerTimer() {
    // The pause timer only watches a pause the task has.
    if (!taskstop.paused()) {
        pauseenabletimer.setEnabled(false);
        return;
    }
    // A hold while paused ends the task.
    if (taskstop.look() || taskstop.held()) {
        shouldstop();
        return;
    }
    if (!taskstop.resumepressed()) return;
    pauseenabletimer.setEnabled(false);
    taskstop.resumed();
    setInstruct(stoptext);
    logadd("Resumed AutoAction");
    armloop(2000);
}

bool TRune::queuestart(int queuemode) {
    const bool crafting = queuemode == mode::AutoCraft;
    const std::string queue = crafting ? "The crafting queue" : "The smithing queue";
    // The queue's targets go with its own set-up's: its mode chosen, and no
    // other mode's Start since that set-up.
    const std::string kind = firstkind();
    const bool ownsetup = ChoiceBox->currentIndex() == queuemode &&
                          (crafting ? kind == "CRAFT" : kind.empty() || kind.rfind("SMITH", 0) == 0);
    std::string why;
    if (taskstop.paused())
        why = queue + " starts nothing while a task is paused: F11 resumes it, holding down the right mouse button stops it";
    else if (!ownsetup)
        why = queue + " starts after Start with " + (crafting ? "AutoCraft" : "AutoSmith") + " chosen";
    if (why.empty()) {
        taskstop.armed();
        taskmode = queuemode;
        return true;
    }
    logadd(why);
    // A task that lives keeps its status line.
    if (!Timer1.enabled() && !taskstop.paused()) setInstruct(why);
    return false;
}

void TRune::armloop(int interval_ms) {
    taskstop.armed();
    Timer1.setInterval(interval_ms);
    Timer1.setEnabled(true);
    stoplooktimer.setEnabled(true);
}

void TRune::stoplooktimerTimer() {
    if (taskstop.chainunderway() || taskstop.starting()) return;  // the steps and the Start look themselves
    if (!Timer1.enabled()) {
        stoplooktimer.setEnabled(false);
        return;
    }
    if (taskstop.look() || taskstop.held()) shouldstop();
}
