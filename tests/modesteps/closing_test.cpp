// Closing the main window at any moment of a running step, or the user's hold
// of the secondary button while a right-click is aimed: once the stop is
// seen, the program sends no move, press or key; only the release of a press
// already sent may follow, at the stop itself.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <ostream>

#include "sim/scenario.h"
#include "sim/scenariooutcome.h"
#include "sim/trace.h"

namespace {

const std::string kScenarios = std::string(GRINDOLET_MODE_SCENARIOS) + "/scenarios/";

struct Sweep {
    const char* scenario;
    std::int64_t last_close_ms;
};
void PrintTo(const Sweep& c, std::ostream* os) { *os << c.scenario; }

// The steps that wait between a move and its press, or between a right-click
// and the menu row.
const Sweep kSweeps[] = {
    {"mining_tworocks", 8000},
    {"fishing_menu", 8000},
    {"stealing", 8000},
    {"cooking", 8000},
};
constexpr std::int64_t kCloseStep_ms = 50;

// The program's input lines after the user's stop (the trace's line of it:
// "user close", "user right down") that are not the release of a button it
// held at that moment, made at the stop itself.
std::vector<std::string> inputAfterStop(const std::vector<sim::Trace::Line>& lines, bool& closed,
                                        const std::string& stopLine = "user close", std::int64_t from_ms = 0) {
    std::vector<std::string> faults;
    std::map<std::string, bool> down;  // button name -> held by the program
    closed = false;
    std::int64_t close_ms = -1;
    for (const sim::Trace::Line& l : lines) {
        if (!closed && l.kind == "user" && l.text == stopLine && l.time_ms >= from_ms) {
            closed = true;
            close_ms = l.time_ms;
            continue;
        }
        if (l.kind != "input") continue;
        const auto space = l.text.find(' ');
        const std::string button = l.text.substr(0, space);
        const std::string what = space == std::string::npos ? "" : l.text.substr(space + 1);
        if (!closed) {
            if (what == "down" || what == "up") down[button] = what == "down";
            continue;
        }
        if (what == "up" && down[button] && l.time_ms == close_ms) {
            down[button] = false;
            continue;
        }
        faults.push_back(std::to_string(l.time_ms) + " " + l.text);
    }
    return faults;
}

class ClosingSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(ClosingSweep, NoProgramInputFollowsTheClose) {
    const Sweep& sweep = GetParam();
    const std::string base = sim::readTextFile(kScenarios + sweep.scenario + ".scn");
    ASSERT_FALSE(base.empty());
    int closesTried = 0;
    int inputsAfterClose = 0;
    int pressesBeforeClose = 0;
    for (std::int64_t close_ms = 0; close_ms <= sweep.last_close_ms; close_ms += kCloseStep_ms) {
        // The run lasts past the last close time whatever the scenario's own end.
        const std::string text = base + "\ntrace input user\nuser at " + std::to_string(close_ms) + " close\nend " +
                                 std::to_string(sweep.last_close_ms + 1000) + "\n";
        sim::ScenarioRun run(text);
        run.run();
        bool closed = false;
        const std::vector<std::string> faults = inputAfterStop(run.trace().lines(), closed);
        ASSERT_TRUE(closed) << "close at " << close_ms;
        ++closesTried;
        inputsAfterClose += static_cast<int>(faults.size());
        for (const std::string& f : faults) ADD_FAILURE() << "close at " << close_ms << ": " << f;
        for (const sim::Trace::Line& l : run.trace().lines())
            if (l.kind == "input" && l.text.ends_with(" down")) ++pressesBeforeClose;
    }
    // The sweep must have caught the program at work, not idle.
    EXPECT_GT(pressesBeforeClose, 0);
    std::cout << sweep.scenario << ": closes tried " << closesTried << ", inputs after a close " << inputsAfterClose
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(Steps, ClosingSweep, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.scenario); });

// A right-click of a step: the menu of a fishing spot, of a stall, of a fish
// to drop, and a right-click step of AutoCustom's playback. The window closes
// while the cursor is on its way to the click (between the move and the
// press); the right button must then never reach the game.
struct RightClick {
    const char* name;
    const char* file;       // below tests/
    std::int64_t after_ms;  // the program's first right press at or after this
    std::int64_t aim_ms;    // the close comes this long before the press
    bool task = true;       // a task, which the user's hold stops; AutoCustom's playback ends on F12 only
};

// Test names show the case's name instead of its bytes.
void PrintTo(const RightClick& c, std::ostream* os) { *os << c.name; }

const RightClick kRightClicks[] = {
    {"fishing_menu", "modesteps/scenarios/fishing_menu.scn", 0, 100},
    {"stealing", "modesteps/scenarios/stealing.scn", 0, 100},
    {"dropping_fish", "modesteps/scenarios/fishing_droprubbish.scn", 14000, 100},
    {"autocustom_playback", "longruns/scenarios/autocustom.scn", 4000, 300, false},
};

// Where the scenario's first right press at or after c.after_ms comes when
// nothing stops it.
std::int64_t rightPressOf(const RightClick& c, const std::string& base) {
    sim::ScenarioRun run(base + "\ntrace input user\n");
    run.run();
    for (const sim::Trace::Line& l : run.trace().lines())
        if (l.kind == "input" && l.text == "right down" && l.time_ms >= c.after_ms) return l.time_ms;
    return -1;
}

class RightClickAfterClose : public ::testing::TestWithParam<RightClick> {};

TEST_P(RightClickAfterClose, NoRightPressReachesTheGame) {
    const RightClick& c = GetParam();
    const std::string base = sim::readTextFile(std::string(GRINDOLET_TEST_SOURCES) + "/" + c.file);
    ASSERT_FALSE(base.empty());
    const std::int64_t press_ms = rightPressOf(c, base);
    ASSERT_GE(press_ms, c.after_ms) << "the scenario makes no right press";
    const std::int64_t close_ms = press_ms - c.aim_ms;
    sim::ScenarioRun run(base + "\ntrace input user\nuser at " + std::to_string(close_ms) + " close\n");
    run.run();
    bool closed = false;
    const std::vector<std::string> faults = inputAfterStop(run.trace().lines(), closed);
    ASSERT_TRUE(closed);
    EXPECT_EQ(faults, std::vector<std::string>{}) << "closed at " << close_ms << " ms, the right press was due at "
                                                  << press_ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(Steps, RightClickAfterClose, ::testing::ValuesIn(kRightClicks),
                         [](const ::testing::TestParamInfo<RightClick>& info) { return std::string(info.param.name); });

// The right-clicks of the tasks with the user's stop instead of a close: the
// secondary button goes down while the cursor is on its way to the click and
// stays down. The program's own right press must not follow; neither may
// anything else, as the task stops.
class RightClickDuringAHold : public ::testing::TestWithParam<RightClick> {};

TEST_P(RightClickDuringAHold, NoRightPressReachesTheGame) {
    const RightClick& c = GetParam();
    const std::string base = sim::readTextFile(std::string(GRINDOLET_TEST_SOURCES) + "/" + c.file);
    ASSERT_FALSE(base.empty());
    const std::int64_t press_ms = rightPressOf(c, base);
    ASSERT_GE(press_ms, c.after_ms) << "the scenario makes no right press";
    // Early in the aim, in its middle, and just before the press.
    for (const std::int64_t before_ms : {c.aim_ms, c.aim_ms / 2, std::int64_t{1}}) {
        const std::int64_t hold_ms = press_ms - before_ms;
        sim::ScenarioRun run(base + "\ntrace input user log\nuser at " + std::to_string(hold_ms) +
                             " hold secondary\n");
        run.run();
        bool held = false;
        const std::vector<std::string> faults = inputAfterStop(run.trace().lines(), held, "user right down", hold_ms);
        ASSERT_TRUE(held) << "held at " << hold_ms;
        EXPECT_EQ(faults, std::vector<std::string>{}) << "held at " << hold_ms << " ms, the right press was due at "
                                                      << press_ms << " ms";
        bool stopped = false;
        for (const sim::Trace::Line& l : run.trace().lines())
            stopped = stopped || (l.kind == "log" && l.time_ms >= hold_ms && l.text.ends_with("] Action stopped"));
        EXPECT_TRUE(stopped) << "held at " << hold_ms << " ms: the task went on";
    }
}

std::vector<RightClick> taskRightClicks() {
    std::vector<RightClick> out;
    for (const RightClick& c : kRightClicks)
        if (c.task) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Steps, RightClickDuringAHold, ::testing::ValuesIn(taskRightClicks()),
                         [](const ::testing::TestParamInfo<RightClick>& info) { return std::string(info.param.name); });

}  // namespace
