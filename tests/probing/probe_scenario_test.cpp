// The fighting, bone-collecting, woodcutting and random-mining modes end to
// end: Start, the search by colour and hover text, the clicks, the statuses
// and the log, with their virtual times, against the simulated game. The
// expected traces lie beside the scenarios (NAME.scn, NAME.trace).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "sim/scenario.h"

namespace {

std::string readFile(const std::string& name) {
    std::ifstream in(std::string(GRINDOLET_PROBE_SCENARIOS) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesWith(const std::string& trace, const std::string& word) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(word) != std::string::npos) out.push_back(line);
    return out;
}

class ProbeScenarioTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        resetModuleState();
        links = EngineLinks{};
        probelinks = ProbeLinks{};
    }
    void TearDown() override {
        links = EngineLinks{};
        probelinks = ProbeLinks{};
    }
    static std::string run(const std::string& name) {
        sim::ScenarioRun r(readFile(name + ".scn"));
        return r.run();
    }
};

// fighting: a guard is found at the first probe and attacked at 2.4 s; the
// aggressive style is clicked when the combat panel first shows (7.7 s);
// bones are picked up under the player's feet, the second one leads to the
// burial of both; the respawned guard is found after probes on the chat's
// black text shadows; the stop cuts the fighting mode's 5 s delay short.
// bones: white pixels are probed (a white flag without a text is passed by),
// each bone picked up is followed by 5 s of rest, two bones are buried
// before the next search; a stop held during the rest ends the task after it.
// woodcut: the tree is chopped twice until it falls; the bush of the same hue
// shows its text outside the tree text area and is never chopped.
// randommine: the rock is clicked where the search confirmed it; while it is
// exhausted the search finds nothing; the user's stop during the search
// sends no click.
TEST_P(ProbeScenarioTest, TraceIsExact) {
    const std::string name = GetParam();
    EXPECT_EQ(run(name), readFile(name + ".trace"));
}

INSTANTIATE_TEST_SUITE_P(SearchModes, ProbeScenarioTest,
                         ::testing::Values("fighting", "bones", "woodcut", "randommine"));

class LongFightTest : public ProbeScenarioTest {};

// The style is clicked on first seeing the combat panel and again at the first
// step more than five minutes after that choice, while the fight goes on.
TEST_F(LongFightTest, TheStyleIsChosenAgainAfterFiveMinutes) {
    const std::string trace = run("fightingstyle");
    EXPECT_EQ(linesWith(trace, "style"), (std::vector<std::string>{
                                             "  7502 status Selecting the correct fighting style..",
                                             "  7702 game style Defensive",
                                             "307802 status Selecting the correct fighting style..",
                                             "308002 game style Defensive",
                                         }));
    // The step before, 4 min 55.3 s after the choice, kept fighting.
    EXPECT_EQ(linesWith(trace, "302802 status"), (std::vector<std::string>{
                                                     "302802 status Checking if you are fighting..",
                                                     "302802 status Fighting with monster",
                                                 }));
    EXPECT_EQ(linesWith(trace, "guard"), (std::vector<std::string>{
                                             "  2402 game fights guard",
                                             "422402 game guard dies",
                                         }));
}

}  // namespace
