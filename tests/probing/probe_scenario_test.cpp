// The fighting, bone-collecting, woodcutting and random-mining modes end to
// end: Start, the search by colour and hover text, the clicks, the statuses
// and the log, with their virtual times, against the simulated game. The
// expected traces lie beside the scenarios (NAME.scn, NAME.trace).
#include <gtest/gtest.h>

#include <sstream>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"

namespace {

// A file of the scenario folder.
std::string scenarioFile(const std::string& name) {
    return sim::readTextFile(std::string(GRINDOLET_PROBE_SCENARIOS) + "/" + name);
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
        resetEngineState();
        links = EngineLinks{};
        standins = EngineStandIns{};
    }
    void TearDown() override {
        links = EngineLinks{};
        standins = EngineStandIns{};
    }
    static std::string run(const std::string& name) {
        sim::ScenarioRun r(scenarioFile(name + ".scn"));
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
    EXPECT_EQ(run(name), scenarioFile(name + ".trace"));
}

INSTANTIATE_TEST_SUITE_P(SearchModes, ProbeScenarioTest,
                         ::testing::Values("fighting", "bones", "woodcut", "randommine"));

class FightingOptionsTest : public ProbeScenarioTest {
protected:
    // One fighting task against a big black guard in the game view's lower
    // right, with bones lying in its upper left, away from the player, and
    // these settings lines; stopped at 20 s. Both are big enough for a search
    // that probes every point to hit them soon.
    static std::string fight(const std::string& settings) {
        std::ostringstream scn;
        scn << "origin 160,120\n"
               "hover-delay 0\n"
               "object guard monster 310,200 180x120 0,0,0 hover attackimage time 9000\n"
               "object bones item 20,20 120x80 0,0,0 hover bonetext behaviour pickup\n"
               "trace input status game\n"
               "setting seed 1\n"
               "setting bonecollector attackbone off underplayer off searchscreen off\n"
            << settings
            << "user at 20000 hold secondary\n"
               "user at 20500 release secondary\n"
               "do start 8\n"
               "end 21000\n";
        sim::ScenarioRun r(scn.str());
        return r.run();
    }
};

// Which settings make the fighting step search at all, where it searches and
// whether bones count as a find: a guard in the game view's lower right, a
// custom area (when used) in its upper left.
TEST_F(FightingOptionsTest, AttackModeCustomAreaAndBonesDecideWhatTheSearchFinds) {
    struct Case {
        const char* what;
        std::string settings;
        bool searches;      // "Finding a monster.." shown
        bool attacks;       // the guard is attacked
        bool pickslyingbone;  // the bones away from the player are picked up
    };
    const Case cases[] = {
        {"assault on the enemy list", "setting attackmode assault\n", true, true, false},
        {"AutoAttack mode probes every point", "setting attackmode autoattack\n", true, true, false},
        {"don't attack never searches", "setting attackmode none\n", false, false, false},
        {"a custom area away from the guard", "setting customarea 10,10,200,150\n", true, false, false},
        {"a custom area around the guard", "setting customarea 300,190,500,330\n", true, true, false},
        {"a custom area whose left is 0 is not used", "setting customarea 0,10,200,150\n", true, true, false},
        {"bones from the screen when both options are on",
         "setting attackmode autoattack\nsetting bonecollector attackbone on searchscreen on\n", true, true, true},
        {"no bones from the screen without searchscreen",
         "setting attackmode autoattack\nsetting bonecollector attackbone on searchscreen off\n", true, true, false},
        {"no bones from the screen without attackbone",
         "setting attackmode autoattack\nsetting bonecollector attackbone off searchscreen on\n", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngineState();
        const std::string trace = fight(c.settings);
        EXPECT_EQ(!linesWith(trace, "status Finding a monster..").empty(), c.searches) << trace;
        EXPECT_EQ(!linesWith(trace, "game fights guard").empty(), c.attacks) << trace;
        EXPECT_EQ(!linesWith(trace, "game picks up item").empty(), c.pickslyingbone) << trace;
        if (!c.searches) {
            EXPECT_TRUE(linesWith(trace, "left down").empty()) << "no click without a search";
        }
    }
}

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
