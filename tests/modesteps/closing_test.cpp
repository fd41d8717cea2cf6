// Closing the main window at any moment of a running step: once the close is
// seen, the program sends no move, press or key; only the release of a press
// already sent may follow, at the close itself.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "sim/scenario.h"
#include "sim/scenariooutcome.h"
#include "sim/trace.h"

namespace {

const std::string kScenarios = std::string(GRINDOLET_MODE_SCENARIOS) + "/scenarios/";

struct Sweep {
    const char* scenario;
    std::int64_t last_close_ms;
};

// The steps that wait between a move and its press, or between a right-click
// and the menu row.
const Sweep kSweeps[] = {
    {"mining_tworocks", 8000},
    {"fishing_menu", 8000},
    {"stealing", 8000},
    {"cooking", 8000},
};
constexpr std::int64_t kCloseStep_ms = 50;

// The program's input lines after the close that are not the release of a
// button it held when the window closed, made at the close itself.
std::vector<std::string> inputAfterClose(const std::vector<sim::Trace::Line>& lines, bool& closed) {
    std::vector<std::string> faults;
    std::map<std::string, bool> down;  // button name -> held by the program
    closed = false;
    std::int64_t close_ms = -1;
    for (const sim::Trace::Line& l : lines) {
        if (l.kind == "user" && l.text == "user close") {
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
        const std::vector<std::string> faults = inputAfterClose(run.trace().lines(), closed);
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
};

const RightClick kRightClicks[] = {
    {"fishing_menu", "modesteps/scenarios/fishing_menu.scn", 0, 100},
    {"stealing", "modesteps/scenarios/stealing.scn", 0, 100},
    {"dropping_fish", "modesteps/scenarios/fishing_droprubbish.scn", 14000, 100},
    {"autocustom_playback", "longruns/scenarios/autocustom.scn", 4000, 300},
};

class RightClickAfterClose : public ::testing::TestWithParam<RightClick> {};

TEST_P(RightClickAfterClose, NoRightPressReachesTheGame) {
    const RightClick& c = GetParam();
    const std::string base = sim::readTextFile(std::string(GRINDOLET_TEST_SOURCES) + "/" + c.file);
    ASSERT_FALSE(base.empty());
    // Where the right press comes when nothing closes.
    std::int64_t press_ms = -1;
    {
        sim::ScenarioRun run(base + "\ntrace input user\n");
        run.run();
        for (const sim::Trace::Line& l : run.trace().lines())
            if (l.kind == "input" && l.text == "right down" && l.time_ms >= c.after_ms) {
                press_ms = l.time_ms;
                break;
            }
    }
    ASSERT_GE(press_ms, c.after_ms) << "the scenario makes no right press";
    const std::int64_t close_ms = press_ms - c.aim_ms;
    sim::ScenarioRun run(base + "\ntrace input user\nuser at " + std::to_string(close_ms) + " close\n");
    run.run();
    bool closed = false;
    const std::vector<std::string> faults = inputAfterClose(run.trace().lines(), closed);
    ASSERT_TRUE(closed);
    EXPECT_EQ(faults, std::vector<std::string>{}) << "closed at " << close_ms << " ms, the right press was due at "
                                                  << press_ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(Steps, RightClickAfterClose, ::testing::ValuesIn(kRightClicks),
                         [](const ::testing::TestParamInfo<RightClick>& info) { return std::string(info.param.name); });

}  // namespace
