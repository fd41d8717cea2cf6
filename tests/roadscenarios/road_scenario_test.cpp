// The main road through the scenario runner: Start, locate, record, the loop,
// pause and resume, and the stop, against the simulated game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/runeunit.h"
#include "sim/scenario.h"
#include "taskactions.h"

namespace {

std::string scenario(const std::string& name) {
    std::ifstream in(std::string(GRINDOLET_ROAD_SCENARIOS) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Start locates the game (origin 160,120) and asks for the rock; the loop jitters
// the cursor, clicks the rock every 2.3 s and stops at the first test after the
// user's press.
const char* const kRoadTrace =
    "     0 status Finding RuneScrape..\n"
    "     0 status RuneScrape position updated.\n"
    "     0 status Click on the rock\n"
    "   700 user move 470,328\n"
    "   750 user left down\n"
    "   850 user left up\n"
    "  1050 log [9:00] Mining begin\n"
    "  1050 status Hold down right mouse button to stop, F12 to pause\n"
    "  1050 note game origin 160,120\n"
    "  3050 move 470,327\n"
    "  3050 move 470,328\n"
    "  3250 left down\n"
    "  3350 left up\n"
    "  5350 move 470,323\n"
    "  5350 move 470,328\n"
    "  5550 left down\n"
    "  5650 left up\n"
    "  7650 move 468,324\n"
    "  7650 move 470,328\n"
    "  7850 left down\n"
    "  7950 left up\n"
    "  9000 user right down\n"
    "  9950 log [9:00] Action stopped\n"
    "  9950 status Press Start to begin.\n"
    " 10500 user right up\n";
// F12 takes effect when the step's delay has run out; F11 is seen by the 200 ms
// resume poll and the next step follows 2 s later.
const char* const kPauseTrace =
    "     0 status Hold down right mouse button to stop\n"
    "   500 user move 560,420\n"
    "  2000 left down\n"
    "  2100 left up\n"
    "  3100 left down\n"
    "  3200 left up\n"
    "  3500 user key down F12\n"
    "  3540 user key up F12\n"
    "  4200 status Paused.. Press F11 to unpause\n"
    "  4200 log [9:00] Paused AutoAction\n"
    "  8000 user key down F11\n"
    "  8000 status Hold down right mouse button to stop\n"
    "  8000 log [9:00] Resumed AutoAction\n"
    "  8040 user key up F11\n"
    " 10000 left down\n"
    " 10100 left up\n"
    " 11100 left down\n"
    " 11200 left up\n"
    " 12200 left down\n"
    " 12300 left up\n"
    " 13300 left down\n"
    " 13400 left up\n"
    " 13500 user right down\n"
    " 14400 log [9:00] Action stopped\n"
    " 14400 status Press Start to begin.\n"
    " 15000 user right up\n";

class RoadScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        road::registerTaskActions(sim::ActionRegistry::actions());
        road::registerTaskSettings(sim::ActionRegistry::settings());
    }
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_F(RoadScenarioTest, StartLocateRecordLoopStop) {
    sim::ScenarioRun run(scenario("road.scn"));
    EXPECT_EQ(run.run(), kRoadTrace);
}

TEST_F(RoadScenarioTest, PauseAndResume) {
    sim::ScenarioRun run(scenario("pause.scn"));
    EXPECT_EQ(run.run(), kPauseTrace);
}

}  // namespace
