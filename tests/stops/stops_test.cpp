// Stops at every moment of a run. The scenarios of the walking runs (bank,
// bed, smelt, the road map's walk) and of a ReLogon check are played again
// and again with the main window closed a little later each time: every run
// ends and no press, move or key goes to the game after the close (a button
// held down at that moment is released). The same is done with
// the secondary button held during the bank window's deposits and
// withdrawals and at the banker: the task stops, and no press, move or key
// follows beyond the click under way when the button went down. And holds of
// 1 s and 1.5 s, let go of again, at many moments of each long task: every one
// is remembered and stops the task, and nothing is sent once the program
// could see it. Both bound the virtual time from the hold to "Action stopped".
// And the task's life around a hold and a pause: a Start pressed while a hold
// is remembered, F12 pressed before a task or in one that a hold ended, F12
// at many moments of a StayThere+ search, F12 then F11 inside a walking run,
// and a hold between two of the Start's prompts.
//
// A run that does not end fails through the runner's watch (sim::RunDidNotEnd)
// instead of hanging the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/enginelinks.h"
#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace {

using Line = sim::Trace::Line;

std::string scenarioFile(const std::string& relative) {
    return std::string(GRINDOLET_TEST_SOURCES) + "/" + relative;
}

// One scenario and the moments at which the stop comes: from, from + step,
// ... up to to (virtual milliseconds). A hold sweep also bounds the virtual
// time from the hold to "Action stopped": the longest wait at those moments
// that does not end at a stop.
struct Sweep {
    const char* name;
    const char* file;  // below tests/
    std::int64_t from_ms;
    std::int64_t to_ms;
    std::int64_t step_ms;
    std::int64_t stopWithin_ms = 0;  // hold sweeps only
};

// Test names show the sweep's name instead of its bytes.
void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }

std::vector<std::int64_t> moments(const Sweep& s) {
    std::vector<std::int64_t> out;
    for (std::int64_t t = s.from_ms; t <= s.to_ms; t += s.step_ms) out.push_back(t);
    return out;
}

// What one stopped run left.
struct Stopped {
    bool stopCame = false;       // the user's stop is in the trace at its time
    bool ended = true;
    std::string why;             // why it did not end
    int inputsAfterStop = 0;     // the program's presses, moves and keys after the stop (not releases)
    int lateInputs = 0;          // presses, moves and keys more than a click's length after it
    std::int64_t taskStopped_ms = -1;  // when "Action stopped" was first logged after the stop
    std::vector<std::string> logsAfterStop;  // every other log line after it, without its time stamp
};

// Plays the scenario with the user's stop action at t_ms: "close", or "hold
// secondary". The trace keeps the program's input, the user and the log, in
// the order they happened.
Stopped playStopped(const std::string& file, std::int64_t t_ms, const std::string& action) {
    resetEngineState();
    links = EngineLinks{};
    const std::string text = sim::readTextFile(scenarioFile(file)) + "\ntrace input user log\nuser at " +
                             std::to_string(t_ms) + " " + action + "\n";
    Stopped out;
    sim::ScenarioRun run(text);
    try {
        run.run();
    } catch (const sim::RunDidNotEnd& e) {
        out.ended = false;
        out.why = e.what();
    }
    // In the trace's order: everything the program sent after the user's stop.
    const std::string stopLine = action == "close" ? "user close" : "user right down";
    bool after = false;
    for (const Line& l : run.trace().lines()) {
        if (!after && l.kind == "user" && l.text == stopLine && l.time_ms == t_ms) {
            after = true;
            out.stopCame = true;
            continue;
        }
        if (!after) continue;
        // Releases are what the close owes a button held down; they are no new input.
        if (l.kind == "input" && l.text.find(" up") == std::string::npos) ++out.inputsAfterStop;
        if (l.kind != "log") continue;
        const std::string logged = l.text.substr(l.text.find("] ") + 2);
        if (logged != "Action stopped") out.logsAfterStop.push_back(logged);
        else if (out.taskStopped_ms < 0) out.taskStopped_ms = l.time_ms;
    }
    // A click under way when the button went down ends with its press within
    // the click's 200 ms of aiming; nothing may begin after that.
    constexpr std::int64_t kClickUnderWay_ms = 300;
    using Kind = platform::InputEvent::Kind;
    for (const platform::InputEvent& e : run.desktop().syntheticEvents())
        if (e.time_ms > t_ms + kClickUnderWay_ms && e.kind != Kind::ButtonUp && e.kind != Kind::KeyUp)
            ++out.lateInputs;
    links = EngineLinks{};
    return out;
}

// The sweep's figures, printed for the record and checked.
struct Figures {
    int tried = 0;
    std::vector<std::int64_t> notEnded;
    int inputsAfter = 0;
};

class CloseSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(CloseSweep, EveryRunEndsAndNothingFollowsTheClose) {
    const Sweep& s = GetParam();
    Figures f;
    for (const std::int64_t t : moments(s)) {
        const Stopped r = playStopped(s.file, t, "close");
        ++f.tried;
        if (!r.ended) f.notEnded.push_back(t);
        f.inputsAfter += r.inputsAfterStop;
        ASSERT_TRUE(r.stopCame) << s.name << " closed at " << t << " ms";
        EXPECT_TRUE(r.ended) << s.name << " closed at " << t << " ms: " << r.why;
        EXPECT_EQ(r.inputsAfterStop, 0) << s.name << " closed at " << t << " ms";
    }
    std::cout << "close sweep " << s.name << ": " << f.tried << " close times (" << s.from_ms << ".." << s.to_ms
              << " ms every " << s.step_ms << "), " << f.notEnded.size() << " runs did not end, " << f.inputsAfter
              << " inputs after a close\n";
    EXPECT_GT(f.tried, 0);
}

// Each whole walking run and a ReLogon check, a close every few seconds of it;
// the moments include those at which a close once left the program spinning
// (70 s into the bank run, in its deposit; 175 s into the smelt run, in its).
const Sweep kCloseSweeps[] = {
    {"bank", "walkruns/scenarios/swvarrock.scn", 1000, 151000, 3000},
    {"bed", "bedruns/scenarios/swvarrock.scn", 2000, 76000, 2000},
    {"smelt", "smeltrun/scenarios/full_cycle.scn", 1000, 196000, 3000},
    {"road", "roadmap/scenarios/falador_portsarim.scn", 500, 33000, 1000},
    {"relogon_loop", "longruns/scenarios/relogon_abandon.scn", 250, 6000, 250},
    {"relogon_mining", "longruns/scenarios/relogon.scn", 1000, 40000, 1000},
    // AutoSell waiting for the game, typing, and the give-away lines waiting their 2 s.
    {"autosell", "longruns/scenarios/autosell_ownwindow.scn", 500, 17000, 500},
    {"giveaway", "longruns/scenarios/giveaway_ownwindow.scn", 250, 8000, 250},
};

INSTANTIATE_TEST_SUITE_P(Stops, CloseSweep, ::testing::ValuesIn(kCloseSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& i) { return std::string(i.param.name); });

class HoldSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(HoldSweep, TheTaskStopsAndNoClickFollowsTheOneUnderWay) {
    // The only thing a run may still log: the item search under way gave up.
    const std::vector<std::string> kAllowed{"Bank Run - Could not find ore!"};
    const Sweep& s = GetParam();
    int tried = 0;
    int late = 0;
    std::int64_t latestStop_ms = 0;
    for (const std::int64_t t : moments(s)) {
        const Stopped r = playStopped(s.file, t, "hold secondary");
        ++tried;
        late += r.lateInputs;
        latestStop_ms = std::max(latestStop_ms, r.taskStopped_ms - t);
        ASSERT_TRUE(r.stopCame) << s.name << " held at " << t << " ms";
        EXPECT_TRUE(r.ended) << s.name << " held at " << t << " ms: " << r.why;
        EXPECT_GE(r.taskStopped_ms, t) << s.name << " held at " << t << " ms: the task did not stop";
        EXPECT_LE(r.taskStopped_ms, t + s.stopWithin_ms)
            << s.name << " held at " << t << " ms: \"Action stopped\" came " << r.taskStopped_ms - t << " ms later";
        EXPECT_EQ(r.lateInputs, 0) << s.name << " held at " << t << " ms";
        for (const std::string& l : r.logsAfterStop)
            EXPECT_NE(std::find(kAllowed.begin(), kAllowed.end(), l), kAllowed.end())
                << s.name << " held at " << t << " ms, then logged: " << l;
    }
    std::cout << "hold sweep " << s.name << ": " << tried << " hold times, " << late
              << " inputs begun after the click under way, \"Action stopped\" at most " << latestStop_ms
              << " ms after the hold\n";
}

// The bank window's moves of items, a hold every 700 ms (never in step with
// the 800 ms rhythm of the option's clicks): the longest wait there that does
// not look at the button is the 4 s before an item is looked for again. And
// the banker's click and the waits for his answers, a hold every 100 ms: a
// stop there ends those waits at once.
// At the banker a hold is seen by the end of the probe's 400 ms before his
// hover text is read, or of the click's 200 ms aim.
constexpr std::int64_t kAnswerStop_ms = 500;

const Sweep kHoldSweeps[] = {
    {"bank_deposit", "walkruns/scenarios/swvarrock.scn", 57900, 89300, 700, 5000},
    {"smelt_withdrawal", "smeltrun/scenarios/full_cycle.scn", 6100, 37500, 700, 5000},
    {"smelt_deposit", "smeltrun/scenarios/full_cycle.scn", 171600, 191300, 700, 5000},
    {"bank_banker", "walkruns/scenarios/swvarrock.scn", 56100, 58000, 100, kAnswerStop_ms},
    {"smelt_banker", "smeltrun/scenarios/full_cycle.scn", 169900, 171800, 100, kAnswerStop_ms},
};

INSTANTIATE_TEST_SUITE_P(Stops, HoldSweep, ::testing::ValuesIn(kHoldSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& i) { return std::string(i.param.name); });

// Holds of a second and of a second and a half, let go of before the run
// would look at the button again, at many moments of each long run: the hold
// is remembered, so the task stops at its next stop test, and nothing is sent
// from the hold on (a release of a click under way is no new input).
struct ReleasedHold {
    bool stopped = false;            // "Action stopped" logged after the hold began
    bool wentOn = false;             // the task sent input after it could see the hold, before its stop
    std::int64_t late_ms = 0;        // from the hold to the task's stop, or to the last input
    std::int64_t stop_ms = -1;       // from the hold to "Action stopped"
    int inputsAfterHold = 0;         // presses, moves and keys after the hold began
    int lateInputs = 0;              // of those, the ones begun after the program could see the hold
};

// The program sees a hold at its next look at the button: within a click's
// aim (a probe's move and the game's 100 ms to draw count alike).
constexpr std::int64_t kHoldSeenWithin_ms = 300;

ReleasedHold playReleasedHold(const std::string& file, std::int64_t t_ms, std::int64_t held_ms) {
    resetEngineState();
    links = EngineLinks{};
    const std::string text = sim::readTextFile(scenarioFile(file)) + "\ntrace input user log\nuser at " +
                             std::to_string(t_ms) + " hold secondary\nuser at " + std::to_string(t_ms + held_ms) +
                             " release secondary\n";
    ReleasedHold out;
    sim::ScenarioRun run(text);
    run.run();  // a run that does not end fails through the runner's watch
    std::int64_t last_ms = t_ms;
    bool after = false;
    for (const Line& l : run.trace().lines()) {
        if (!after && l.kind == "user" && l.text == "user right down" && l.time_ms == t_ms) {
            after = true;
            continue;
        }
        if (!after) continue;
        // The scenario's own stop later on does not count for this hold.
        if (l.kind == "user" && l.text == "user right down" && !out.stopped) break;
        if (l.kind == "input" && l.text.find(" up") == std::string::npos) {
            ++out.inputsAfterHold;
            if (l.time_ms > t_ms + kHoldSeenWithin_ms) {
                ++out.lateInputs;
                if (!out.stopped) out.wentOn = true;
            }
            last_ms = std::max(last_ms, l.time_ms);
        }
        if (l.kind == "log" && l.text.find("] Action stopped") != std::string::npos && !out.stopped) {
            out.stopped = true;
            out.stop_ms = l.time_ms - t_ms;
            last_ms = std::max(last_ms, l.time_ms);
        }
    }
    out.late_ms = last_ms - t_ms;
    links = EngineLinks{};
    return out;
}

class ReleasedHoldSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(ReleasedHoldSweep, AHoldOfASecondOrMoreStopsTheTaskAndNothingFollowsIt) {
    const Sweep& s = GetParam();
    for (const std::int64_t held_ms : {1000, 1500}) {
        int tried = 0;
        int missed = 0;
        int inputs = 0;
        int lateinputs = 0;
        std::int64_t latest_ms = 0;
        std::int64_t total_ms = 0;
        std::int64_t latestStop_ms = 0;
        for (const std::int64_t t : moments(s)) {
            const ReleasedHold r = playReleasedHold(s.file, t, held_ms);
            ++tried;
            // A task that goes on and stops only at the run's end missed the hold too.
            if (!r.stopped || r.wentOn) ++missed;
            inputs += r.inputsAfterHold;
            lateinputs += r.lateInputs;
            latest_ms = std::max(latest_ms, r.late_ms);
            total_ms += r.late_ms;
            latestStop_ms = std::max(latestStop_ms, r.stop_ms);
            EXPECT_TRUE(r.stopped) << s.name << " held " << held_ms << " ms at " << t << " ms: the task went on";
            EXPECT_LE(r.stop_ms, s.stopWithin_ms) << s.name << " held " << held_ms << " ms at " << t
                                                  << " ms: \"Action stopped\" came " << r.stop_ms << " ms later";
            EXPECT_EQ(r.lateInputs, 0) << s.name << " held " << held_ms << " ms at " << t << " ms";
        }
        std::cout << "released hold sweep " << s.name << ", held " << held_ms << " ms: " << tried << " holds ("
                  << s.from_ms << ".." << s.to_ms << " ms every " << s.step_ms << "), " << missed << " missed, "
                  << inputs << " inputs after a hold (" << lateinputs << " begun after it could be seen), stop or last input "
                  << (tried > 0 ? total_ms / tried : 0)
                  << " ms after the hold on average, " << latest_ms << " ms at most; \"Action stopped\" at most "
                  << latestStop_ms << " ms after the hold\n";
        EXPECT_GT(tried, 0);
    }
}

// Each long task from its first step to its end, a hold every few seconds
// (never in step with the runs' own rhythms of 1, 2 and 5 s). The road map's
// walk and a ReLogon check run alone are no task: they look at the button
// only at their own tests. The walks' waits do not end at a stop: the longest
// run of them is a 5 s walking step and the 7 s at the rock behind it, with a
// click. The banker's click and the waits for his answers, a hold every
// 100 ms, as above.
constexpr std::int64_t kWalkStop_ms = 13000;
// A hold while paused is seen at the pause's own look at the keys.
constexpr std::int64_t kPausedStop_ms = 1000;

const Sweep kReleasedHoldSweeps[] = {
    {"bank", "walkruns/scenarios/swvarrock.scn", 2700, 158000, 3300, kWalkStop_ms},
    {"bed", "bedruns/scenarios/swvarrock.scn", 2700, 74000, 2300, kWalkStop_ms},
    {"smelt", "smeltrun/scenarios/full_cycle.scn", 2100, 195000, 4300, kWalkStop_ms},
    {"relogon_mining", "longruns/scenarios/relogon.scn", 3100, 38000, 900, kWalkStop_ms},
    {"bank_banker", "walkruns/scenarios/swvarrock.scn", 56100, 58000, 100, kAnswerStop_ms},
    {"smelt_banker", "smeltrun/scenarios/full_cycle.scn", 169900, 171800, 100, kAnswerStop_ms},
    // From the prompt through the two seconds before the first step, and on
    // into the first clicks: the Start looks at the button every 100 ms.
    {"start_gap", "stops/scenarios/start_gap.scn", 100, 2700, 100, kAnswerStop_ms},
    // Before F12 is taken (the hold and the pause in the same wait), through
    // the pause and over F11.
    {"pause", "stops/scenarios/pause.scn", 2600, 11600, 300, kPausedStop_ms},
};

INSTANTIATE_TEST_SUITE_P(Stops, ReleasedHoldSweep, ::testing::ValuesIn(kReleasedHoldSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& i) { return std::string(i.param.name); });

// The moments at which a walk looks at the stop, from a run of the scenario
// without one: each click's aim begins at the walk's test before it, and the
// completion log follows its last wait. Only those inside [from, to].
std::vector<std::int64_t> walkStopTests(const std::string& file, std::int64_t from_ms, std::int64_t to_ms,
                                        const std::string& completion) {
    resetEngineState();
    links = EngineLinks{};
    sim::ScenarioRun run(sim::readTextFile(scenarioFile(file)) + "\ntrace input user log\n");
    run.run();
    std::vector<std::int64_t> out;
    std::int64_t aim_ms = -1;
    for (const Line& l : run.trace().lines()) {
        if (l.time_ms < from_ms || l.time_ms > to_ms) continue;
        if (l.kind == "input" && l.text.starts_with("move ")) aim_ms = l.time_ms;
        if (l.kind == "input" && l.text.starts_with("left down") && aim_ms >= 0) out.push_back(aim_ms);
        if (l.kind == "log" && l.text.find("] " + completion) != std::string::npos) out.push_back(l.time_ms);
    }
    links = EngineLinks{};
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A walk home, from its "Going back" to its run's completion, a hold of a
// second or more every 700 ms (never in step with the walk's 1, 5, 7 and 8 s):
// the task stops at the walk's next look at the stop after the hold, so the
// wait under way is the only one that runs out, and nothing of the walk's
// later steps nor of the run's wait after the walk comes before
// "Action stopped".
struct WalkHome {
    const char* name;
    const char* file;
    std::int64_t goingBack_ms;
    std::int64_t complete_ms;
    const char* completion;
    std::size_t stopTests;  // the leg's and the approaches' clicks, and the end of the last wait
};
void PrintTo(const WalkHome& c, std::ostream* os) { *os << c.name; }

const WalkHome kWalksHome[] = {
    {"bed", "bedruns/scenarios/swvarrock.scn", 40550, 70450, "Bed Run - Bed Run Complete!", 4},
    {"bank", "walkruns/scenarios/swvarrock.scn", 89685, 140785, "Bank Run - Bank Run Complete!", 8},
};

class WalkHomeSweep : public ::testing::TestWithParam<WalkHome> {};

TEST_P(WalkHomeSweep, AHoldStopsTheTaskAtTheEndOfTheStepUnderWay) {
    const WalkHome& w = GetParam();
    const std::vector<std::int64_t> tests = walkStopTests(w.file, w.goingBack_ms, w.complete_ms, w.completion);
    ASSERT_EQ(tests.size(), w.stopTests) << "the walk home no longer looks at the stop where this sweep expects it";
    ASSERT_EQ(tests.back(), w.complete_ms) << "the walk home no longer ends where this sweep expects it";
    for (const std::int64_t held_ms : {1000, 1500}) {
        int tried = 0;
        std::int64_t latestStop_ms = 0;
        std::int64_t latestBeyondStep_ms = 0;
        for (std::int64_t t = w.goingBack_ms + 50; t < w.complete_ms; t += 700) {
            const ReleasedHold r = playReleasedHold(w.file, t, held_ms);
            ++tried;
            // The end of the step under way: the walk's first look at the stop after the hold.
            const std::int64_t stepEnd_ms = *std::upper_bound(tests.begin(), tests.end(), t);
            latestStop_ms = std::max(latestStop_ms, r.stop_ms);
            latestBeyondStep_ms = std::max(latestBeyondStep_ms, t + r.stop_ms - stepEnd_ms);
            EXPECT_TRUE(r.stopped) << "held " << held_ms << " ms at " << t << " ms: the task went on";
            EXPECT_LE(t + r.stop_ms, stepEnd_ms + kHoldSeenWithin_ms)
                << "held " << held_ms << " ms at " << t << " ms: \"Action stopped\" came at " << t + r.stop_ms
                << " ms, the step under way ended at " << stepEnd_ms << " ms";
            EXPECT_EQ(r.lateInputs, 0) << "held " << held_ms << " ms at " << t << " ms";
        }
        std::cout << w.name << " walk home, held " << held_ms << " ms: " << tried
                  << " holds, \"Action stopped\" at most " << latestStop_ms << " ms after the hold and "
                  << latestBeyondStep_ms << " ms after the end of the step under way\n";
        EXPECT_GT(tried, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WalkHomeSweep, ::testing::ValuesIn(kWalksHome),
                         [](const ::testing::TestParamInfo<WalkHome>& info) { return std::string(info.param.name); });

// F12 during a long StayThere+ search: the search ends at the pause key as it
// ends at the stop, counts no failure, and nothing goes out once the task is
// paused.
TEST(StayTherePlusSearch, ThePauseKeyPausesTheTaskWithinTheSearch) {
    resetEngineState();
    links = EngineLinks{};
    constexpr std::int64_t kTap_ms = 6000;
    const std::string text =
        sim::readTextFile(scenarioFile("stops/scenarios/stayplus_pause.scn")) + "\ntrace input user log\n";
    sim::ScenarioRun run(text);
    run.run();
    std::int64_t searching_ms = -1;
    std::int64_t paused_ms = -1;
    int inputsAfterPause = 0;
    std::vector<std::string> logsBeforePause;
    for (const Line& l : run.trace().lines()) {
        if (l.kind == "input" && l.time_ms <= kTap_ms) searching_ms = l.time_ms;
        if (l.kind == "log" && l.time_ms >= kTap_ms && paused_ms < 0) {
            const std::string logged = l.text.substr(l.text.find("] ") + 2);
            if (logged == "Paused AutoAction") paused_ms = l.time_ms;
            else logsBeforePause.push_back(logged);
        }
        if (paused_ms >= 0 && l.kind == "input" && l.time_ms > paused_ms) ++inputsAfterPause;
    }
    links = EngineLinks{};
    ASSERT_GE(searching_ms, kTap_ms - 1000) << "the search was not under way at F12";
    ASSERT_GE(paused_ms, kTap_ms) << "the task was not paused";
    std::cout << "StayThere+ search: F12 at " << kTap_ms << " ms, paused at " << paused_ms << " ms ("
              << paused_ms - kTap_ms << " ms later)\n";
    // A hang guard on the virtual clock: the whole search lasts far longer.
    EXPECT_LT(paused_ms - kTap_ms, 5000);
    EXPECT_TRUE(logsBeforePause.empty()) << "logged before the pause: " << logsBeforePause.front();
    EXPECT_EQ(inputsAfterPause, 0);
}

}  // namespace

namespace {

// A scenario played with the given lines added, and the trace kept.
struct Played {
    std::vector<Line> lines;
    std::vector<platform::InputEvent> inputs;
};

Played playWith(const std::string& file, const std::string& extra, const std::string& without = {}) {
    resetEngineState();
    links = EngineLinks{};
    std::string text = sim::readTextFile(scenarioFile(file));
    if (!without.empty()) {
        const std::size_t at = text.find(without);
        if (at != std::string::npos) text.erase(at, without.size());
    }
    sim::ScenarioRun run(text + "\ntrace input user log status\n" + extra);
    run.run();  // a run that does not end fails through the runner's watch
    Played out{run.trace().lines(), run.desktop().syntheticEvents()};
    links = EngineLinks{};
    return out;
}

std::string logged(const Line& l) { return l.text.substr(l.text.find("] ") + 2); }

// Presses, moves and keys the program sent from from_ms (not before to_ms when given).
int inputsBetween(const Played& p, std::int64_t from_ms, std::int64_t to_ms) {
    using Kind = platform::InputEvent::Kind;
    int n = 0;
    for (const platform::InputEvent& e : p.inputs)
        if (e.time_ms > from_ms && e.time_ms < to_ms && e.kind != Kind::ButtonUp && e.kind != Kind::KeyUp) ++n;
    return n;
}

std::vector<std::int64_t> loggedAt(const Played& p, const std::string& text) {
    std::vector<std::int64_t> out;
    for (const Line& l : p.lines)
        if (l.kind == "log" && logged(l) == text) out.push_back(l.time_ms);
    return out;
}

// A Start pressed while a hold is remembered: the held chain, back from its
// step's wait at 12 s, sends nothing; the new task's own chain begins after
// it and clicks after its own 10 s wait.
TEST(StartAfterAHold, TheHeldChainSendsNothingAndTheNewTaskRunsItsOwn) {
    const Played p = playWith("stops/scenarios/start_after_hold.scn", "");
    constexpr std::int64_t kHold_ms = 3000;
    // The new task's first step cannot click before 6 s + 2 s + its 10 s wait.
    constexpr std::int64_t kNewTaskFirstClick_ms = 18000;
    const int held = inputsBetween(p, kHold_ms, kNewTaskFirstClick_ms);
    const int ownclicks = inputsBetween(p, kNewTaskFirstClick_ms, 30000);
    std::cout << "Start during a remembered hold: " << held << " inputs of the held chain, " << ownclicks
              << " of the new task\n";
    EXPECT_EQ(held, 0);
    EXPECT_GE(ownclicks, 1) << "the Start after the hold began no task";
    EXPECT_TRUE(loggedAt(p, "Paused AutoAction").empty());
}

// F12 that no task took: pressed while no task runs, or in a wait of a task
// that a hold then ended. The next task is not paused by it.
struct StalePause {
    const char* name;
    const char* file;
    std::int64_t started_ms;  // when the next task's Start was pressed
};
void PrintTo(const StalePause& s, std::ostream* os) { *os << s.name; }

class StalePauseKey : public ::testing::TestWithParam<StalePause> {};

TEST_P(StalePauseKey, DoesNotPauseTheNextTask) {
    const StalePause& s = GetParam();
    const Played p = playWith(s.file, "");
    EXPECT_TRUE(loggedAt(p, "Paused AutoAction").empty()) << s.name;
    // The next task runs: its first step clicks 2 s after its Start.
    EXPECT_GE(inputsBetween(p, s.started_ms, s.started_ms + 5000), 1) << s.name;
    for (const Line& l : p.lines) {
        if (l.kind == "status" && l.time_ms > s.started_ms) {
            EXPECT_EQ(l.text.find("Paused"), std::string::npos) << s.name << " at " << l.time_ms;
        }
    }
}

const StalePause kStalePauses[] = {
    {"no_task", "stops/scenarios/pause_before_start.scn", 3000},
    {"task_a_hold_ended", "stops/scenarios/pause_then_hold.scn", 9000},
};
INSTANTIATE_TEST_SUITE_P(Stops, StalePauseKey, ::testing::ValuesIn(kStalePauses),
                         [](const ::testing::TestParamInfo<StalePause>& i) { return std::string(i.param.name); });

// The task that a hold ended in pause_then_hold.scn was stopped, not paused.
TEST(StalePauseKey, TheHoldInTheSameWaitStopsTheTask) {
    const Played p = playWith("stops/scenarios/pause_then_hold.scn", "");
    const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
    ASSERT_FALSE(stops.empty());
    EXPECT_LT(stops.front(), 9000);
    EXPECT_EQ(inputsBetween(p, 3200 + 300, 9000), 0);
}

// F12 at moments through a long StayThere+ search, with either pattern, as a
// tap or held for 600 ms: the task pauses within the search, the status line
// says paused from the pause on (no F11 comes), and the pause is logged once.
struct PauseInSearch {
    const char* name;
    const char* file;
    bool held;
};
void PrintTo(const PauseInSearch& s, std::ostream* os) { *os << s.name; }

class StayTherePlusPauseSweep : public ::testing::TestWithParam<PauseInSearch> {};

TEST_P(StayTherePlusPauseSweep, StatusSaysPausedAndThePauseIsLoggedOnce) {
    const PauseInSearch& s = GetParam();
    const std::string kPaused = "Paused.. Press F11 to unpause";
    int tried = 0;
    int saidpaused = 0;
    int loggedtwice = 0;
    for (std::int64_t t = 4000; t <= 16000; t += 2000) {
        const std::string key = s.held ? "user at " + std::to_string(t) + " hold F12\nuser at " +
                                             std::to_string(t + 600) + " release F12\n"
                                       : "user at " + std::to_string(t) + " tap F12\n";
        const Played p = playWith(s.file, key, "user at 6000 tap F12\n");
        ++tried;
        const std::vector<std::int64_t> pauses = loggedAt(p, "Paused AutoAction");
        ASSERT_FALSE(pauses.empty()) << s.name << " F12 at " << t;
        EXPECT_LT(pauses.front() - t, 5000) << s.name << " F12 at " << t << ": paused too late";
        if (pauses.size() > 1) ++loggedtwice;
        EXPECT_EQ(pauses.size(), 1u) << s.name << " F12 at " << t;
        // Every status line from the pause on says paused.
        bool paused = true;
        for (const Line& l : p.lines)
            if (l.kind == "status" && l.time_ms >= pauses.front() && l.text != kPaused) {
                paused = false;
                ADD_FAILURE() << s.name << " F12 at " << t << ": at " << l.time_ms << " the status says " << l.text;
            }
        if (paused) ++saidpaused;
        EXPECT_EQ(inputsBetween(p, pauses.front(), 200000), 0) << s.name << " F12 at " << t;
    }
    std::cout << "StayThere+ pause sweep " << s.name << ": " << saidpaused << " of " << tried
              << " F12 moments leave the status paused, " << loggedtwice << " logged the pause twice\n";
}

const PauseInSearch kPauseInSearch[] = {
    {"spiral_tap", "stops/scenarios/stayplus_pause.scn", false},
    {"spiral_held", "stops/scenarios/stayplus_pause.scn", true},
    {"rows_tap", "stops/scenarios/stayplus_pause_rows.scn", false},
    {"rows_held", "stops/scenarios/stayplus_pause_rows.scn", true},
};
INSTANTIATE_TEST_SUITE_P(Stops, StayTherePlusPauseSweep, ::testing::ValuesIn(kPauseInSearch),
                         [](const ::testing::TestParamInfo<PauseInSearch>& i) { return std::string(i.param.name); });

// F12 in a walking run takes effect at the task's next pause test, when the
// run's cycle is over; an F11 pressed after the F12 but before that test
// resumes the task, it is not thrown away by the late pause.
struct WalkPause {
    const char* name;
    const char* file;
    std::int64_t from_ms;
    std::int64_t to_ms;
    std::int64_t step_ms;
};
void PrintTo(const WalkPause& s, std::ostream* os) { *os << s.name; }

class WalkRunPause : public ::testing::TestWithParam<WalkPause> {};

TEST_P(WalkRunPause, AnF11AfterTheF12ResumesTheTask) {
    const WalkPause& s = GetParam();
    std::vector<std::int64_t> latencies;
    int resumed = 0;
    int tried = 0;
    for (std::int64_t t = s.from_ms; t <= s.to_ms; t += s.step_ms) {
        // F12, then F11 three seconds later: both inside the run's cycle.
        const Played p = playWith(s.file, "user at " + std::to_string(t) + " tap F12\nuser at " +
                                              std::to_string(t + 3000) + " tap F11\n");
        const std::vector<std::int64_t> pauses = loggedAt(p, "Paused AutoAction");
        if (pauses.empty()) continue;  // the run's own stop came first
        ++tried;
        latencies.push_back(pauses.front() - t);
        const std::vector<std::int64_t> resumes = loggedAt(p, "Resumed AutoAction");
        const bool ok = !resumes.empty() && resumes.front() >= pauses.front();
        if (ok) ++resumed;
        EXPECT_TRUE(ok) << s.name << " F12 at " << t << ", F11 at " << t + 3000 << ": the task stayed paused";
    }
    std::sort(latencies.begin(), latencies.end());
    ASSERT_GT(tried, 0) << s.name;
    std::cout << "walk run pause " << s.name << ": " << tried << " F12 moments, " << resumed
              << " resumed by the F11 after it; F12 to pause median " << latencies[latencies.size() / 2] / 1000.0
              << " s, at most " << latencies.back() / 1000.0 << " s\n";
}

const WalkPause kWalkPauses[] = {
    {"bank", "walkruns/scenarios/swvarrock.scn", 20000, 110000, 15000},
    {"bed", "bedruns/scenarios/swvarrock.scn", 10000, 60000, 10000},
    {"smelt", "smeltrun/scenarios/full_cycle.scn", 10000, 160000, 25000},
};
INSTANTIATE_TEST_SUITE_P(Stops, WalkRunPause, ::testing::ValuesIn(kWalkPauses),
                         [](const ::testing::TestParamInfo<WalkPause>& i) { return std::string(i.param.name); });

// Mining two rocks: a short hold let go inside the half second between two
// prompts ends the Start: no further prompt, no task.
TEST(StartGap, AHoldBetweenTwoPromptsEndsTheStart) {
    int tried = 0;
    for (std::int64_t t = 700; t <= 1000; t += 50) {
        const Played p = playWith("stops/scenarios/two_rocks_gap.scn",
                                  "user at " + std::to_string(t) + " hold secondary\nuser at " +
                                      std::to_string(t + 150) + " release secondary\n");
        // The first prompt was answered before the hold.
        std::int64_t answered = -1;
        for (const Line& l : p.lines)
            if (l.kind == "user" && l.text.find("left down") != std::string::npos && answered < 0) answered = l.time_ms;
        ASSERT_GE(answered, 0);
        ASSERT_LT(answered, t);
        ++tried;
        for (const Line& l : p.lines)
            EXPECT_FALSE(l.kind == "status" && l.text == "Click on rock number 2") << "hold at " << t;
        EXPECT_FALSE(loggedAt(p, "Action stopped").empty()) << "hold at " << t;
        EXPECT_EQ(inputsBetween(p, 0, 12000), 0) << "hold at " << t;
    }
    EXPECT_GT(tried, 0);
}

// The minute timer's click on its spot, a quick hold let go before the click
// would go out: the click is dropped, and the wait after it, which begins
// with the button already up, returns at once on the remembered hold instead
// of running its 3 s.
TEST(MinuteTimerSpot, AHoldLetGoBeforeTheWaitAfterTheClickStopsTheTaskAtOnce) {
    constexpr std::int64_t kAim_ms = 23050;  // the cursor goes to the spot
    int tried = 0;
    for (std::int64_t t = kAim_ms + 10; t <= kAim_ms + 110; t += 20) {
        const Played p = playWith("stops/scenarios/minutetimer_spot.scn",
                                  "user at " + std::to_string(t) + " hold secondary\nuser at " +
                                      std::to_string(t + 80) + " release secondary\n");
        ++tried;
        const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
        ASSERT_FALSE(stops.empty()) << "hold at " << t << ": the task went on";
        EXPECT_LE(stops.front() - t, kHoldSeenWithin_ms)
            << "hold at " << t << ": \"Action stopped\" came " << stops.front() - t << " ms after it";
        EXPECT_EQ(inputsBetween(p, t, 40000), 0) << "hold at " << t;
    }
    EXPECT_GT(tried, 0);
}


// The game's presses the program sent from from_ms up to to_ms, and where.
std::vector<platform::InputEvent> pressesBetween(const Played& p, std::int64_t from_ms, std::int64_t to_ms) {
    std::vector<platform::InputEvent> out;
    for (const platform::InputEvent& e : p.inputs)
        if (e.time_ms > from_ms && e.time_ms < to_ms && e.kind == platform::InputEvent::Kind::ButtonDown) out.push_back(e);
    return out;
}

// The status line as it stood at t_ms.
std::string statusAt(const Played& p, std::int64_t t_ms) {
    std::string out;
    for (const Line& l : p.lines)
        if (l.kind == "status" && l.time_ms <= t_ms) out = l.text;
    return out;
}

std::string seconds(std::int64_t ms) { return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s"; }

// Start pressed twice in one mode, the second press from 0 to 1 s after the
// first at 1 s (a double click, and slower): whatever the gap, the task
// either sends its mode's clicks or the status line says that none runs; a
// hold near the end then stops the task once, and nothing follows it.
struct DoubleStart {
    const char* name;
    const char* file;
    const char* runningtext;  // the status of the running task
};
void PrintTo(const DoubleStart& s, std::ostream* os) { *os << s.name; }

class DoubleStartSweep : public ::testing::TestWithParam<DoubleStart> {};

TEST_P(DoubleStartSweep, OneTaskRunsOrTheStatusSaysNoneDoes) {
    const DoubleStart& s = GetParam();
    constexpr std::int64_t kFirst_ms = 1000;
    constexpr std::int64_t kHold_ms = 13000;
    int runs = 0, saysnot = 0, dead = 0;
    for (std::int64_t gap = 0; gap <= 1000; gap += 25) {
        const std::int64_t second = kFirst_ms + gap;
        const Played p = playWith(s.file, "user at " + std::to_string(second) + " start\nuser at " +
                                              std::to_string(kHold_ms) + " hold secondary\nuser at " +
                                              std::to_string(kHold_ms + 400) + " release secondary\n");
        // The task's first step comes 2 s after its Start's last prompt, the
        // longest Start asks for 2.5 s.
        const bool running = !pressesBetween(p, second + 5000, kHold_ms).empty();
        const std::string status = statusAt(p, kHold_ms - 1);
        if (running) ++runs;
        else if (status != s.runningtext) ++saysnot;
        else ++dead;
        EXPECT_TRUE(running || status != s.runningtext)
            << s.name << " second Start " << gap << " ms after the first: nothing sent, and the status says \"" << status << "\"";
        if (!running) continue;
        const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
        EXPECT_EQ(stops.size(), 1u) << s.name << " gap " << gap;
        EXPECT_EQ(inputsBetween(p, kHold_ms + 300, 16000), 0) << s.name << " gap " << gap;
        EXPECT_EQ(statusAt(p, 16000), "Press Start to begin.") << s.name << " gap " << gap;
    }
    std::cout << "Start twice, " << s.name << ": " << runs << " gaps run the task, " << saysnot
              << " say no task runs, " << dead << " leave a dead task that says it runs (of 41)\n";
    EXPECT_GT(runs, 0) << s.name;
}

// The second Start pressed just before the first task's first step is due:
// that step does not run inside the new Start's prompt, so nothing is sent
// while the prompt waits, and the new task runs after it.
TEST(DoubleStart, NoStepRunsInsideTheSecondStartsPrompt) {
    constexpr std::int64_t kSecond_ms = 3500;  // the first task's first step is due at about 3.65 s
    const Played p = playWith("stops/scenarios/double_start_mining.scn",
                              "user at " + std::to_string(kSecond_ms) + " start\n");
    std::int64_t answered = -1;
    for (const Line& l : p.lines)
        if (l.kind == "user" && l.time_ms > kSecond_ms && l.text.find("left down") != std::string::npos && answered < 0)
            answered = l.time_ms;
    ASSERT_GT(answered, kSecond_ms);
    EXPECT_EQ(inputsBetween(p, kSecond_ms, answered + 300), 0);
    EXPECT_GE(pressesBetween(p, answered + 300, 16000).size(), 3u);
}

const DoubleStart kDoubleStarts[] = {
    {"mining", "stops/scenarios/double_start_mining.scn", kStandardStopText},
    {"cooking", "stops/scenarios/double_start_cooking.scn", kStandardStopText},
    {"fishing", "stops/scenarios/double_start_fishing.scn", kStandardStopText},
    {"stealing", "stops/scenarios/double_start_stealing.scn", kStandardStopText},
    {"clay", "stops/scenarios/double_start_clay.scn", "Right click to stop softening"},
};
INSTANTIATE_TEST_SUITE_P(Stops, DoubleStartSweep, ::testing::ValuesIn(kDoubleStarts),
                         [](const ::testing::TestParamInfo<DoubleStart>& i) { return std::string(i.param.name); });

// A Start pressed while the bed run walks into the bed's room and looks for
// the bed, its prompt answered: the run goes on to the bed and back, as the
// new task's. GRINDOLET_SWEEP_ALL=1 sweeps the run's first 40 s instead.
TEST(StartInTheBedRun, TheRunGoesOnToTheBed) {
    const bool all = std::getenv("GRINDOLET_SWEEP_ALL") != nullptr;
    const std::int64_t from_ms = all ? 0 : 21000;
    const std::int64_t to_ms = all ? 40000 : 24000;
    const std::string kPrompt = "user when status \"Click on the rock\" after 300 click rock\n";
    int tobed = 0, stalled = 0;
    for (std::int64_t t = from_ms; t <= to_ms; t += 100) {
        const Played p = playWith("bedruns/scenarios/swvarrock.scn",
                                  "user when status \"Click on the rock\" after 300 times always click rock\nuser at " +
                                      std::to_string(t) + " start\n",
                                  kPrompt);
        const bool slept = !loggedAt(p, "Bed Run - Bed Run Complete!").empty();
        if (slept) ++tobed;
        else ++stalled;
        EXPECT_TRUE(slept) << "Start at " << seconds(t) << ": the run stands at \"" << statusAt(p, 120000) << "\"";
    }
    std::cout << "Start in the bed run from " << seconds(from_ms) << " to " << seconds(to_ms) << ": " << tobed
              << " go on to the bed, " << stalled << " stall\n";
}

// The crafting queue left open from an earlier crafting Start, its Start!
// pressed while a mining task runs: the mining task goes on with its own
// rock, no click goes outside the game view, and the log says why the queue
// did not start.
TEST(QueueDuringAnotherTask, TheRunningTaskKeepsItsTargetsAndTheQueueSaysWhy) {
    constexpr std::int64_t kQueueStart_ms = 8000;
    const Played p = playWith("stops/scenarios/queue_during_mining.scn",
                              "user at " + std::to_string(kQueueStart_ms) + " press craftstart\n");
    const std::vector<platform::InputEvent> presses = pressesBetween(p, kQueueStart_ms, 20000);
    int onrock = 0, outside = 0;
    for (const platform::InputEvent& e : presses) {
        // The rock: 20 by 16 at (300, 200) from the origin.
        if (e.x >= 460 && e.x < 480 && e.y >= 320 && e.y < 336) ++onrock;
        // The game view: from the origin (160, 120), 515 by 339.
        if (e.x < 160 || e.y < 120 || e.x >= 160 + 515 || e.y >= 120 + 339) ++outside;
    }
    std::cout << "queue Start! during mining: " << presses.size() << " presses after it, " << onrock << " on the rock, "
              << outside << " outside the game view\n";
    EXPECT_GE(onrock, 3);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(onrock, static_cast<int>(presses.size()));
    EXPECT_EQ(statusAt(p, 19999), kStandardStopText);
    bool said = false;
    for (const Line& l : p.lines)
        if (l.kind == "log" && l.time_ms >= kQueueStart_ms && logged(l).find("crafting queue") != std::string::npos) said = true;
    EXPECT_TRUE(said) << "the queue's Start! was refused without a word";
}

// A task started from a queue form is a task like the Start's: a hold let go
// inside a wait (its first step's, or the smithing queue's before it) stops
// it with nothing after; F12 pauses it, and F12 tapped twice more while
// paused, then F11, resumes it without a pause again; the queue's Start!
// while the task is paused leaves it paused and says why, and F11 still
// resumes it; a Start that arms nothing (custom clicks) while it is paused
// ends it and the status says so; a Start that arms nothing, on top of a
// held step or after a stop, with an F12 after it, leaves no task for the
// queue's next Start! to inherit; and a hold while paused ends the task,
// so that the queue's next Start! runs.
struct QueueTask {
    const char* name;
    const char* file;
    std::string extra;
    std::int64_t stop_ms;        // a hold stops the task here (-1: none)
    int pauses;                  // "Paused AutoAction" logged
    int resumes;                 // "Resumed AutoAction" logged
    std::int64_t runsfrom_ms;    // a task clicks from here on (-1: from the first pause) ...
    std::int64_t runsto_ms;      // ... up to here (-1: nothing is sent from runsfrom_ms on)
    std::int64_t statusat_ms = -1;
    const char* status = "";     // the status line then
};
void PrintTo(const QueueTask& s, std::ostream* os) { *os << s.name; }

class QueueFormTask : public ::testing::TestWithParam<QueueTask> {};

TEST_P(QueueFormTask, IsATaskOfItsOwn) {
    const QueueTask& s = GetParam();
    const Played p = playWith(s.file, s.extra);
    const std::vector<std::int64_t> pauses = loggedAt(p, "Paused AutoAction");
    EXPECT_EQ(static_cast<int>(pauses.size()), s.pauses) << s.name;
    EXPECT_EQ(static_cast<int>(loggedAt(p, "Resumed AutoAction").size()), s.resumes) << s.name;
    if (s.stop_ms >= 0) {
        const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
        ASSERT_FALSE(stops.empty()) << s.name << ": the hold did not stop the task";
        EXPECT_GE(stops.front(), s.stop_ms) << s.name;
        EXPECT_LE(stops.front(), s.stop_ms + 4000) << s.name;
    }
    const std::int64_t from = s.runsfrom_ms >= 0 ? s.runsfrom_ms : (pauses.empty() ? 0 : pauses.front());
    if (s.runsto_ms < 0) {
        EXPECT_EQ(inputsBetween(p, from, 60000), 0) << s.name;
    } else {
        EXPECT_GE(pressesBetween(p, from, s.runsto_ms).size(), 2u) << s.name << ": the task sent nothing";
    }
    if (s.statusat_ms >= 0) {
        EXPECT_EQ(statusAt(p, s.statusat_ms), s.status) << s.name;
    }
}

const char* const kCraftTask = "stops/scenarios/queue_task.scn";
const QueueTask kQueueTasks[] = {
    {"hold_in_first_wait", kCraftTask, "user at 5000 hold secondary\nuser at 5300 release secondary\n", 5000, 0, 0, 5300, -1},
    {"smith_hold_in_first_wait", "stops/scenarios/queue_smith.scn",
     "user at 2000 hold secondary\nuser at 2300 release secondary\n", 2000, 0, 0, 2300, -1},
    {"pause", kCraftTask, "user at 6000 tap F12\n", -1, 1, 0, -1, -1, 20000, "Paused.. Press F11 to unpause"},
    {"pause_twice_then_resume", kCraftTask,
     "user at 6000 tap F12\nuser at 12000 tap F12\nuser at 13000 tap F12\nuser at 15000 tap F11\n", -1, 1, 1, 18000,
     40000},
    {"queue_start_while_paused", kCraftTask,
     "user at 6000 tap F12\nuser at 10000 press craftstart\nuser at 15000 tap F11\n", -1, 1, 1, 18000, 40000, 14000,
     "Paused.. Press F11 to unpause"},
    {"custom_start_then_queue", kCraftTask,
     "user at 12000 hold secondary\nuser at 12400 release secondary\nuser at 14000 choose 9\nuser at 14500 start\n"
     "user at 15000 tap F12\nuser at 16000 choose 6\nuser at 16500 press craftstart\n",
     12000, 0, 0, 19000, 40000},
    {"custom_start_after_a_stop_then_queue", kCraftTask,
     "user at 12000 hold secondary\nuser at 12400 release secondary\nuser at 15500 choose 9\nuser at 16000 start\n"
     "user at 16500 tap F12\nuser at 17000 choose 6\nuser at 17500 press craftstart\n",
     12000, 0, 0, 20000, 40000},
    {"custom_start_while_paused", kCraftTask, "user at 6000 tap F12\nuser at 9000 choose 9\nuser at 9500 start\n", 9500, 1,
     0, -1, -1, 12000, "Press Start to begin."},
    {"hold_while_paused_then_queue", kCraftTask,
     "user at 6000 tap F12\nuser at 12000 hold secondary\nuser at 12400 release secondary\nuser at 14000 press craftstart\n",
     12000, 1, 0, 17000, 40000},
};
INSTANTIATE_TEST_SUITE_P(Stops, QueueFormTask, ::testing::ValuesIn(kQueueTasks),
                         [](const ::testing::TestParamInfo<QueueTask>& i) { return std::string(i.param.name); });


// The busy-server log-on started while a task's step waits, or before its
// first step, ended by a short hold: the task below is over too and says so once,
// and nothing is sent after the hold.
TEST(LogOnInATask, TheHoldEndsBothAndTheStopIsSaid) {
    constexpr std::int64_t kHold_ms = 15000;
    const std::int64_t kLogOn_ms[] = {4500, 1000};  // in the first step's wait; before the first step
    for (const std::int64_t logon : kLogOn_ms) {
        const Played p = playWith("stops/scenarios/logon_in_task.scn",
                                  "user at " + std::to_string(logon - 500) + " choose 4\nuser at " +
                                      std::to_string(logon) + " start\nuser at " + std::to_string(kHold_ms) +
                                      " hold secondary\nuser at " + std::to_string(kHold_ms + 40) +
                                      " release secondary\n");
        const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
        ASSERT_EQ(stops.size(), 1u) << "log-on at " << logon << ": the task below it was not told stopped once";
        EXPECT_GE(stops.front(), kHold_ms) << "log-on at " << logon;
        EXPECT_EQ(inputsBetween(p, kHold_ms + 300, 30000), 0) << "log-on at " << logon;
        EXPECT_EQ(statusAt(p, 30000), "Press Start to begin.") << "log-on at " << logon;
    }
}

}  // namespace

namespace {

// Another mode picked in the mode list while a task runs: the task goes on as
// the mode it was started in. The mining task keeps clicking its rock and
// nothing else; the bank and bed runs walk the mining site's way and come
// back; woodcutting's minute timer still turns the camera.
struct ModeChange {
    const char* name;
    const char* file;
    std::int64_t choose_ms;
    int mode;
    const char* logged = "";   // a line the task logs after the pick ("": none asked)
    const char* input = "";    // a synthetic input line it sends after the pick ("": none asked)
    int rockclicks = 0;        // presses on the rock after the pick, and none elsewhere (0: not asked)
};
void PrintTo(const ModeChange& s, std::ostream* os) { *os << s.name; }

class ModeChangeDuringATask : public ::testing::TestWithParam<ModeChange> {};

TEST_P(ModeChangeDuringATask, TheTaskKeepsItsOwnMode) {
    const ModeChange& s = GetParam();
    const Played p = playWith(s.file, "user at " + std::to_string(s.choose_ms) + " choose " + std::to_string(s.mode) + "\n");
    bool saw = false, sent = false;
    std::int64_t stopped_ms = -1;
    for (const Line& l : p.lines) {
        if (l.time_ms < s.choose_ms) continue;
        if (l.kind == "log" && logged(l) == s.logged) saw = true;
        // The run's end at 30 s stops the task too.
        if (l.kind == "log" && logged(l) == "Action stopped" && stopped_ms < 0 && l.time_ms < 29999) stopped_ms = l.time_ms;
        if (l.kind == "input" && *s.input != '\0' && l.text.rfind(s.input, 0) == 0) sent = true;
    }
    if (*s.logged != '\0') {
        EXPECT_TRUE(saw) << s.name << ": never logged " << s.logged;
    }
    if (*s.input != '\0') {
        EXPECT_TRUE(sent) << s.name << ": never sent " << s.input;
    }
    if (s.rockclicks > 0) {
        const std::vector<platform::InputEvent> presses = pressesBetween(p, s.choose_ms, 30000);
        int onrock = 0;
        for (const platform::InputEvent& e : presses)
            if (e.x >= 460 && e.x < 480 && e.y >= 320 && e.y < 336) ++onrock;  // the rock, from the origin (160, 120)
        EXPECT_GE(onrock, s.rockclicks) << s.name;
        EXPECT_EQ(onrock, static_cast<int>(presses.size())) << s.name << ": a press went beside the rock";
        EXPECT_EQ(stopped_ms, -1) << s.name << ": the task stopped at " << stopped_ms;
        EXPECT_EQ(statusAt(p, 29999), kStandardStopText) << s.name;
    }
}

const char* const kMining = "stops/scenarios/mode_change.scn";
const ModeChange kModeChanges[] = {
    {"mining_to_cooking", kMining, 6000, 1, "", "", 6},
    {"mining_to_smelting", kMining, 6000, 2, "", "", 6},
    {"mining_to_crafting", kMining, 6000, 6, "", "", 6},
    {"mining_to_fighting", kMining, 6000, 8, "", "", 6},
    {"mining_to_custom", kMining, 6000, 9, "", "", 6},
    {"bank_run_to_fishing", "walkruns/scenarios/swvarrock.scn", 3000, 3, "Bank Run - Bank Run Complete!"},
    {"bed_run_to_fishing", "bedruns/scenarios/swvarrock.scn", 3000, 3, "Bed Run - Bed Run Complete!"},
    {"woodcut_rotation_to_fighting", "longruns/scenarios/minutetimer_rotate.scn", 1000, 8, "", "key down Left"},
};
INSTANTIATE_TEST_SUITE_P(Stops, ModeChangeDuringATask, ::testing::ValuesIn(kModeChanges),
                         [](const ::testing::TestParamInfo<ModeChange>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The smithing queue's Start! after a mining Start that a hold ended at its
// prompt (the queue left open from the smithing Start before it): the task is
// the smithing queue's, with nothing queued, so it finishes at once and
// nothing is clicked (the loop's one move before the step aside).
TEST(QueueStartAfterAnotherModesStart, RunsTheQueuesOwnStep) {
    const Played p = playWith("stops/scenarios/queue_smith.scn",
                              "user at 3000 choose 0\nuser at 3500 start\nuser at 4000 hold secondary\n"
                              "user at 4300 release secondary\nuser at 6000 choose 7\nuser at 6500 press smithstart\n",
                              "do smithqueue Dagger Dagger Dagger\ndo smithstart\n");
    EXPECT_TRUE(pressesBetween(p, 6500, 20000).empty());
    EXPECT_EQ(statusAt(p, 19999), "Finished smithing");
}

}  // namespace

namespace {

// F12 in the minute timer's StayThere+ search pauses a mining task while its
// chain still has the minute timer's last wait to run; a quick hold in that
// wait stops the task. The smithing queue, left open from before, cleared,
// filled again and started, then runs its own task: nothing was sent from the
// hold on, and the smithing task clicks until it finishes.
TEST(StopWhileAPausedChainWaits, TheQueuesStartAfterItRuns) {
    const Played p = playWith("stops/scenarios/paused_chain_stop.scn", "");
    std::int64_t hold_ms = -1, queuestart_ms = -1;
    bool refused = false;
    for (const Line& l : p.lines) {
        if (l.kind == "user" && l.text == "user right down" && hold_ms < 0) hold_ms = l.time_ms;
        if (l.kind == "user" && l.text == "user press smithstart") queuestart_ms = l.time_ms;
        if (l.kind == "log" && logged(l).find("starts nothing") != std::string::npos) refused = true;
    }
    const std::vector<std::int64_t> pauses = loggedAt(p, "Paused AutoAction");
    ASSERT_EQ(pauses.size(), 1u) << "F12 did not pause the task in the search";
    ASSERT_GT(hold_ms, pauses.front());
    ASSERT_GT(queuestart_ms, hold_ms);
    const std::vector<std::int64_t> stops = loggedAt(p, "Action stopped");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front(), hold_ms) << "the hold did not stop the paused task";
    EXPECT_EQ(inputsBetween(p, hold_ms, queuestart_ms), 0);
    EXPECT_FALSE(refused) << "the queue's Start! was refused";
    EXPECT_GE(pressesBetween(p, queuestart_ms, 60000).size(), 3u) << "the smithing task sent nothing";
    EXPECT_EQ(statusAt(p, 59999), "Finished smithing");
}

}  // namespace
