// The pause keys where a walking run or AutoCustom shares them with a task.
// F12 at moments through a bank, bed or smelt run, then F11 once the pause
// has come: the pause waits for the end of the run's cycle and the task then
// works again (the smelt run smelts bars again, mining gives ore again). And
// F12, tapped or held for 150 or 300 ms at twenty moments, ends AutoCustom's
// playback and recording, with a task paused underneath or with none.
#include <gtest/gtest.h>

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

// A scenario's text without the given lines (each must be there), with the
// given lines added.
std::string edited(const std::string& file, const std::vector<std::string>& drop, const std::string& extra) {
    std::string text = sim::readTextFile(scenarioFile(file));
    for (const std::string& line : drop) {
        const std::size_t at = text.find(line + "\n");
        EXPECT_NE(at, std::string::npos) << file << " has no line " << line;
        if (at != std::string::npos) text.erase(at, line.size() + 1);
    }
    return text + "\n" + extra;
}

struct Played {
    std::vector<Line> lines;
    std::vector<platform::InputEvent> inputs;
};

Played play(const std::string& text) {
    resetEngineState();
    links = EngineLinks{};
    sim::ScenarioRun run(text + "\ntrace input user log status note game\n");
    run.run();  // a run that does not end fails through the runner's watch
    Played out{run.trace().lines(), run.desktop().syntheticEvents()};
    links = EngineLinks{};
    return out;
}

std::string logged(const Line& l) { return l.text.substr(l.text.find("] ") + 2); }

std::int64_t firstAt(const Played& p, const std::string& kind, const std::string& text, std::int64_t after_ms = -1) {
    for (const Line& l : p.lines)
        if (l.time_ms > after_ms && l.kind == kind && (kind == "log" ? logged(l) : l.text) == text) return l.time_ms;
    return -1;
}

int countBetween(const Played& p, const std::string& kind, const std::string& text, std::int64_t from_ms,
                 std::int64_t to_ms) {
    int n = 0;
    for (const Line& l : p.lines)
        if (l.time_ms > from_ms && l.time_ms < to_ms && l.kind == kind && l.text == text) ++n;
    return n;
}

// Presses and moves the program sent after from_ms (releases are no new input).
int inputsAfter(const Played& p, std::int64_t from_ms) {
    using Kind = platform::InputEvent::Kind;
    int n = 0;
    for (const platform::InputEvent& e : p.inputs)
        if (e.time_ms > from_ms && e.kind != Kind::ButtonUp && e.kind != Kind::KeyUp) ++n;
    return n;
}

// ---- F12, then F11 once paused, in a walking run ----

struct RunPause {
    const char* name;
    const char* file;                // below tests/
    std::vector<std::string> drop;   // the scenario's own end and stop
    std::int64_t end_ms;
    std::vector<std::int64_t> f12_ms;
    const char* cycleEnd;  // the log line that ends the run's cycle
    const char* work;      // what the game does for the task
    int workAfter;         // at least this much of it after the resume
};
void PrintTo(const RunPause& s, std::ostream* os) { *os << s.name; }

class WalkRunPauseThenResume : public ::testing::TestWithParam<RunPause> {};

TEST_P(WalkRunPauseThenResume, ThePauseComesAtTheRunsEndAndTheTaskWorksAgainAfterF11) {
    const RunPause& s = GetParam();
    std::string figures;
    for (const std::int64_t t : s.f12_ms) {
        const Played p = play(edited(s.file, s.drop,
                                     "end " + std::to_string(s.end_ms) + "\nuser at " + std::to_string(t) +
                                         " tap F12\nuser when status \"Paused.. Press F11 to unpause\" after 3000 "
                                         "tap F11\n"));
        const std::string at = std::string(s.name) + " F12 at " + std::to_string(t / 1000) + " s";
        const std::int64_t paused = firstAt(p, "log", "Paused AutoAction", t);
        const std::int64_t resumed = firstAt(p, "log", "Resumed AutoAction", paused);
        const std::int64_t cycleEnd = firstAt(p, "log", s.cycleEnd, t);
        const int after = resumed < 0 ? 0 : countBetween(p, "game", s.work, resumed, s.end_ms + 1);
        figures += " " + std::to_string(t / 1000) + " s: " + std::to_string(after);
        ASSERT_GE(paused, 0) << at << ": no pause";
        ASSERT_GE(resumed, 0) << at << ": no resume";
        // The run under way at F12 finished its cycle before the pause.
        EXPECT_GE(cycleEnd, 0) << at << ": the run's cycle never ended";
        EXPECT_LE(cycleEnd, paused) << at << ": paused inside the run";
        EXPECT_GE(after, s.workAfter) << at << ": the task did not work again after F11";
        // Nothing goes out while paused.
        int whilePaused = 0;
        using Kind = platform::InputEvent::Kind;
        for (const platform::InputEvent& e : p.inputs)
            if (e.time_ms > paused && e.time_ms < resumed && e.kind != Kind::ButtonUp) ++whilePaused;
        EXPECT_EQ(whilePaused, 0) << at;
    }
    std::cout << "F12 then F11 in the " << s.name << " run, \"" << s.work << "\" after the resume:" << figures << "\n";
}

const RunPause kRunPauses[] = {
    // Two cycles' worth of ore in the bank: the second cycle smelts 15 bars.
    {"smelt",
     "smeltrun/scenarios/full_cycle.scn",
     {"user at 194700 hold secondary", "end 198700"},
     480000,
     {10000, 35000, 60000, 70000, 83000, 120000},
     "Bank Run - Could not find ore!",
     "smelts bronze",
     15},
    {"bank",
     "walkruns/scenarios/swvarrock.scn",
     {"user when log \"Bank Run - Bank Run Complete!\" after 20000 hold secondary", "end 170000"},
     230000,
     {20000, 50000, 80000, 110000},
     "Bank Run - Bank Run Complete!",
     "gives tin",
     3},
    {"bed",
     "bedruns/scenarios/swvarrock.scn",
     {"user when log \"Bed Run - Bed Run Complete!\" after 8000 hold secondary", "end 120000"},
     130000,
     {12000, 25000, 40000, 55000},
     "Bed Run - Bed Run Complete!",
     "gives tin",
     3},
};
INSTANTIATE_TEST_SUITE_P(Stops, WalkRunPauseThenResume, ::testing::ValuesIn(kRunPauses),
                         [](const ::testing::TestParamInfo<RunPause>& i) { return std::string(i.param.name); });

// ---- F12 ends AutoCustom ----

struct CustomKey {
    const char* name;
    const char* file;      // below tests/
    bool taskPaused;       // false: the scenario's task lines are dropped
    std::int64_t press_ms;  // 0: a tap
};
void PrintTo(const CustomKey& s, std::ostream* os) { *os << s.name; }

// The scenarios' task: a Start and the F12 that pauses it.
const std::vector<std::string> kTaskLines{"do start 12", "user at 6000 tap F12"};

class AutoCustomEndKey : public ::testing::TestWithParam<CustomKey> {};

TEST_P(AutoCustomEndKey, EveryF12EndsItAtOnce) {
    const CustomKey& s = GetParam();
    constexpr int kMoments = 20;
    // One playback round is 900 ms (500 ms on the spot, the click, 300 ms);
    // the moments go through it and through the task's 100 ms and 200 ms looks.
    constexpr std::int64_t kFirst_ms = 9000;
    constexpr std::int64_t kStep_ms = 97;
    // The recording looks at F12 every few milliseconds, or after its 100 ms
    // wait behind a recorded click; the playback before each move and click.
    constexpr std::int64_t kSeenWithin_ms = 600;
    int ended = 0;
    for (int k = 0; k < kMoments; ++k) {
        const std::int64_t t = kFirst_ms + k * kStep_ms;
        std::string key = s.press_ms == 0 ? "user at " + std::to_string(t) + " tap F12\n"
                                          : "user at " + std::to_string(t) + " hold F12\nuser at " +
                                                std::to_string(t + s.press_ms) + " release F12\n";
        // A long press later ends it in any case, so that the run ends.
        key += "user at " + std::to_string(t + 4000) + " hold F12\nuser at " + std::to_string(t + 6000) +
               " release F12\n";
        const Played p = play(edited(s.file, s.taskPaused ? std::vector<std::string>{} : kTaskLines, key));
        const std::string at = std::string(s.name) + " F12 at " + std::to_string(t) + " ms";
        if (s.taskPaused) {
            ASSERT_GE(firstAt(p, "log", "Paused AutoAction"), 0) << at << ": the task was not paused";
        }
        const std::int64_t over = firstAt(p, "note", "over");
        ASSERT_GE(over, 0) << at;
        if (over >= t && over <= t + kSeenWithin_ms) ++ended;
        EXPECT_GE(over, t) << at << ": ended before F12";
        EXPECT_LE(over, t + kSeenWithin_ms) << at << ": went on after F12";
        EXPECT_EQ(inputsAfter(p, t), 0) << at << ": input after F12";
    }
    std::cout << "AutoCustom " << s.name << ": " << ended << " of " << kMoments << " F12 presses end it\n";
}

const CustomKey kCustomKeys[] = {
    {"playback_paused_tap", "stops/scenarios/custom_play.scn", true, 0},
    {"playback_paused_150ms", "stops/scenarios/custom_play.scn", true, 150},
    {"playback_paused_300ms", "stops/scenarios/custom_play.scn", true, 300},
    {"playback_no_task_tap", "stops/scenarios/custom_play.scn", false, 0},
    {"recording_paused_tap", "stops/scenarios/custom_record.scn", true, 0},
    {"recording_paused_150ms", "stops/scenarios/custom_record.scn", true, 150},
    {"recording_paused_300ms", "stops/scenarios/custom_record.scn", true, 300},
    {"recording_no_task_tap", "stops/scenarios/custom_record.scn", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Stops, AutoCustomEndKey, ::testing::ValuesIn(kCustomKeys),
                         [](const ::testing::TestParamInfo<CustomKey>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// ---- a secondary click read while paused ----

// What reads the secondary button while the task is paused, and the click
// it ends on or records.
struct ClickWhilePaused {
    const char* name;
    const char* file;   // below tests/
    std::string extra;  // the click, and what else ends the reader
    std::int64_t over_ms;  // the reader has ended by then
};
void PrintTo(const ClickWhilePaused& s, std::ostream* os) { *os << s.name; }

class SecondaryClickWhilePaused : public ::testing::TestWithParam<ClickWhilePaused> {};

TEST_P(SecondaryClickWhilePaused, EndsThePausedTask) {
    const ClickWhilePaused& s = GetParam();
    constexpr std::int64_t kClick_ms = 12000;
    // F11 after the click resumes nothing.
    const Played p = play(edited(s.file, {}, s.extra + "user at 15000 tap F11\n"));
    const std::int64_t paused = firstAt(p, "log", "Paused AutoAction");
    ASSERT_GE(paused, 0) << s.name;
    ASSERT_LT(paused, kClick_ms) << s.name;
    const std::int64_t stopped = firstAt(p, "log", "Action stopped", paused);
    ASSERT_GE(stopped, kClick_ms) << s.name << ": the task was not ended by the click";
    // The pause's own look, every 200 ms, finds the click remembered.
    EXPECT_LE(stopped, kClick_ms + 300) << s.name;
    EXPECT_LT(firstAt(p, "log", "Resumed AutoAction"), 0) << s.name;
    EXPECT_GE(firstAt(p, "status", "Press Start to begin.", kClick_ms - 1), stopped) << s.name;
    // The reader itself ended as it ends without a task.
    const std::int64_t over = firstAt(p, "note", "over");
    EXPECT_GE(over, kClick_ms) << s.name;
    EXPECT_LE(over, s.over_ms) << s.name;
}

const ClickWhilePaused kClicksWhilePaused[] = {
    // AutoSell ends on the button held at the end of a line or a round.
    {"autosell_ends", "stops/scenarios/autosell_paused.scn",
     "user at 12000 hold secondary\nuser at 13200 release secondary\n", 13200},
    {"recording_records", "stops/scenarios/custom_record.scn",
     "user at 12000 rightclick screen:80,80\nuser at 13000 tap F12\n", 13100},
};
INSTANTIATE_TEST_SUITE_P(Stops, SecondaryClickWhilePaused, ::testing::ValuesIn(kClicksWhilePaused),
                         [](const ::testing::TestParamInfo<ClickWhilePaused>& i) { return std::string(i.param.name); });

}  // namespace
