// The bank run end to end on the simulated minimap world of every site: each
// scenario's whole trace is compared with the reviewed trace beside it, and
// what the case is about is checked on the outcome itself.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/scenariooutcome.h"
#include "sim/trace.h"

namespace {

using Line = sim::Trace::Line;

struct Outcome : sim::ScenarioOutcome {
    // The log lines without their time stamp ("[9:01] ").
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.kind == "log") out.push_back(l.text.substr(l.text.find("] ") + 2));
        return out;
    }
    // The program's cursor moves onto a game-view point ((-1, -1): anywhere) after a time.
    int movesTo(platform::Point view, std::int64_t after_ms) const {
        const platform::Point o = run.origin();
        const bool anywhere = view.x == -1 && view.y == -1;
        int n = 0;
        for (const platform::InputEvent& e : run.desktop().syntheticEvents())
            if (e.time_ms > after_ms && e.kind == platform::InputEvent::Kind::Move &&
                (anywhere || (e.x == o.x + view.x && e.y == o.y + view.y)))
                ++n;
        return n;
    }
};

// The log of one whole bank run, from its start to its end.
std::vector<std::string> runlog(std::vector<std::string> walk, const std::string& fishorrock) {
    std::vector<std::string> out{"Bank Run - Starting", "Bank Run - Going to bank", "Bank Run - Finding banker",
                                 "Bank Run - Talking to banker", "Bank Run - Could not find ore!",
                                 "Bank Run - Going back"};
    out.insert(out.end(), walk.begin(), walk.end());
    out.push_back("Bank Run - Moving to correct " + fishorrock);
    out.push_back("Bank Run - Bank Run Complete!");
    return out;
}

// The log lines from the first "Starting" to the first "Complete!".
std::vector<std::string> firstrun(const std::vector<std::string>& logs) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : logs) {
        if (l == "Bank Run - Starting") in = true;
        if (in) out.push_back(l);
        if (in && l == "Bank Run - Bank Run Complete!") break;
    }
    return out;
}

// A site's whole road: full inventory, bank, deposit, and back near the start.
// South West Varrock's wall has a pen east of it, open towards the rocks and
// closed in the north: a leg that takes the wall from the right, or clicks on
// its east side, ends in the pen instead of the bank or the rocks.
// Barbarian Village, South East Varrock and Rimmington have dead ends beside
// their ways: a leg with a scan order or click offset turned the wrong way
// ends stuck or stranded there, never in the bank or back at the rocks.
struct SiteCase {
    const char* name;      // scenarios/NAME.scn and expected/NAME.trace
    const char* item;      // what is deposited
    int deposited;         // how many
    int nearness;          // how close to the start the walk home ends (both ways, strict)
    std::vector<std::string> log;  // the first run's log lines
};
void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.name; }

std::vector<SiteCase> siteCases() {
    return {
        {"swvarrock", "tin", 30, 6, runlog({"Avoided object at 431, 182 with correction -1, 1"}, "rock")},
        {"barbvillage", "tin", 30, 6, runlog({}, "rock")},
        {"sevarrock", "tin", 30, 4, runlog({}, "rock")},
        {"rimmington", "tin", 30, 6, runlog({}, "rock")},
        {"karamja", "shrimp", 30, 6, runlog({}, "fish")},
        {"portsarim", "shrimp", 30, 10, runlog({}, "fish")},
    };
}

std::string scenarioDir() { return GRINDOLET_WALK_SCENARIOS; }

std::unique_ptr<sim::ScenarioRun> runScenario(const std::string& name) {
    auto run = sim::ScenarioRun::fromFile(scenarioDir() + "/scenarios/" + name + ".scn");
    sim::expectReviewedTrace(run->run(), scenarioDir() + "/expected/" + name + ".trace");
    return run;
}

class WalkScenario : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

class SiteScenario : public WalkScenario, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(SiteScenario, BanksAndWalksBackToTheRecordedSpot) {
    const SiteCase& c = GetParam();
    auto run = runScenario(c.name);
    const Outcome o{{*run, run->trace().lines()}};
    const sim::Game& game = run->game();

    EXPECT_EQ(firstrun(o.logs()), c.log);
    EXPECT_EQ(game.banked(c.item), c.deposited);
    EXPECT_EQ(o.count("status", "Bank Run Complete!"), 1);
    EXPECT_FALSE(game.bankOpen());
    // Back beside the start: the walk ends within the site's nearness of it.
    ASSERT_TRUE(game.hasWorld());
    const platform::Point start = game.world()->start();
    EXPECT_LT(std::abs(game.player().x - start.x), c.nearness);
    EXPECT_LT(std::abs(game.player().y - start.y), c.nearness);
    // The task went on: the next bank run looked at the inventory, found it
    // not full and returned without a word.
    const std::int64_t complete = o.firstTime("status", "Bank Run Complete!");
    EXPECT_GE(o.movesTo({495, 20}, complete), 1);
    EXPECT_EQ(firstrun(o.logs()).size(), c.log.size());
    int starts = 0;
    for (const std::string& l : o.logs()) starts += l == "Bank Run - Starting";
    EXPECT_EQ(starts, 1);
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteScenario, ::testing::ValuesIn(siteCases()),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// The runs that do not end at home: a stop in a leg, a busy banker, no banker
// at all, an inventory that is not full.
struct OtherCase {
    const char* name;
    std::function<void(const Outcome&)> check;
};
void PrintTo(const OtherCase& c, std::ostream* os) { *os << c.name; }

bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

const OtherCase kOtherCases[] = {
    {"stop_in_leg",
     [](const Outcome& o) {
         // Held during the first leg's wait: the next round sees it, and nothing
         // goes to the game after the hold.
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, 0);
         EXPECT_EQ(o.inputAfter(held), 0);
         EXPECT_EQ(o.count("status", "Clicking Wall"), 1);
         EXPECT_GE(o.count("log", "[9:00] Action stopped"), 1);
         for (const std::string& l : o.logs()) EXPECT_NE(l, "Bank Run - Finding banker");
         EXPECT_GT(o.run.game().player().y, 200);  // far from the bank
     }},
    {"busy_banker",
     [](const Outcome& o) {
         // The busy answer sends the search round again; the second talk opens the bank.
         EXPECT_EQ(o.count("game", "talks to banker"), 2);
         EXPECT_EQ(o.count("game", "banker is busy"), 1);
         // (The extra search draws other random numbers: the correction differs.)
         EXPECT_EQ(firstrun(o.logs()), runlog({"Avoided object at 431, 182 with correction 1, -1"}, "rock"));
         EXPECT_EQ(o.run.game().banked("tin"), 30);
     }},
    {"no_banker",
     [](const Outcome& o) {
         // Only the decoy's black pixels: it is probed, never clicked, until the
         // user's hold ends the run with no deposit, no closing, no walk home.
         const std::int64_t searching = o.firstTime("status", "Finding banker..");
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(searching, 0);
         ASSERT_GT(held, searching + 10000);
         EXPECT_GT(o.movesTo({-1, -1}, searching), 10);  // probes, many of them
         EXPECT_EQ(o.inputAfter(held), 0);
         EXPECT_EQ(o.count("game", "talks to man"), 0);
         EXPECT_EQ(o.count("game", "click man"), 0);
         for (const std::string& l : o.logs()) {
             EXPECT_NE(l, "Bank Run - Could not find ore!");
             EXPECT_NE(l, "Bank Run - Going back");
         }
         EXPECT_TRUE(o.run.game().world()->onBank(o.run.game().player()));
     }},
    {"portsarim_minesite2",
     [](const Outcome& o) {
         // The South East Varrock variant comes first: onto the recorded spot exactly.
         EXPECT_EQ(o.run.game().player(), o.run.game().world()->start());
         EXPECT_EQ(o.count("status", "Bank Run Complete!"), 1);
     }},
    {"not_full",
     [](const Outcome& o) {
         // The check alone: inventory icon, last slot a second later, the corner
         // a second after that, 200 ms of rest, and the mining goes on.
         for (const std::string& l : o.logs()) EXPECT_FALSE(startsWith(l, "Bank Run")) << l;
         std::vector<std::int64_t> at;
         for (const platform::Point p : {platform::Point{495, 20}, platform::Point{480, 225}, platform::Point{20, 20}})
             for (const platform::InputEvent& e : o.run.desktop().syntheticEvents())
                 if (e.kind == platform::InputEvent::Kind::Move && e.x == o.run.origin().x + p.x &&
                     e.y == o.run.origin().y + p.y) {
                     at.push_back(e.time_ms);
                     break;
                 }
         ASSERT_EQ(at.size(), 3u);
         EXPECT_EQ(at[1] - at[0], 1000);
         EXPECT_EQ(at[2] - at[1], 1000);
         EXPECT_GT(o.count("game", "gives tin"), 2);
         EXPECT_FALSE(o.run.game().hasWorld() && o.run.game().player() != o.run.game().world()->start());
     }},
};

class OtherScenario : public WalkScenario, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherScenario, TraceAndBehaviour) {
    const OtherCase& c = GetParam();
    auto run = runScenario(c.name);
    c.check(Outcome{{*run, run->trace().lines()}});
}

INSTANTIATE_TEST_SUITE_P(Runs, OtherScenario, ::testing::ValuesIn(kOtherCases),
                         [](const ::testing::TestParamInfo<OtherCase>& info) { return std::string(info.param.name); });

}  // namespace
