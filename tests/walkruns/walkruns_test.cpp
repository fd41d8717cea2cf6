// The bank run end to end on the simulated minimap world of every site: each
// scenario's whole trace is compared with the reviewed trace beside it, and
// what the case is about is checked on the outcome itself.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace {

using Line = sim::Trace::Line;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    sim::ScenarioRun& run;
    std::vector<Line> lines;

    // The log lines without their time stamp ("[9:01] ").
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.kind == "log") out.push_back(l.text.substr(l.text.find("] ") + 2));
        return out;
    }
    std::int64_t firstTime(const std::string& kind, const std::string& text) const {
        for (const Line& l : lines)
            if (l.kind == kind && l.text == text) return l.time_ms;
        return -1;
    }
    int count(const std::string& kind, const std::string& text) const {
        int n = 0;
        for (const Line& l : lines)
            if (l.kind == kind && l.text == text) ++n;
        return n;
    }
    // The program's own presses, moves and keys after a time.
    int inputAfter(std::int64_t t_ms) const {
        int n = 0;
        for (const platform::InputEvent& e : run.desktop().syntheticEvents())
            if (e.time_ms > t_ms) ++n;
        return n;
    }
    // The program's cursor moves onto a game-view point after a time.
    int movesTo(platform::Point view, std::int64_t after_ms) const {
        const platform::Point o = run.origin();
        int n = 0;
        for (const platform::InputEvent& e : run.desktop().syntheticEvents())
            if (e.time_ms > after_ms && e.kind == platform::InputEvent::Kind::Move && e.x == o.x + view.x &&
                e.y == o.y + view.y)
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
struct SiteCase {
    const char* name;      // scenarios/NAME.scn and expected/NAME.trace
    const char* item;      // what is deposited
    int deposited;         // how many
    int nearness;          // how close to the start the walk home ends (both ways, strict)
    std::vector<std::string> log;  // the first run's log lines
};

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

std::unique_ptr<sim::ScenarioRun> runScenario(const std::string& name, std::string& trace) {
    auto run = sim::ScenarioRun::fromFile(scenarioDir() + "/scenarios/" + name + ".scn");
    trace = run->run();
    const std::string expectedPath = scenarioDir() + "/expected/" + name + ".trace";
    if (std::getenv("GRINDOLET_UPDATE_TRACES") != nullptr) {
        std::ofstream(expectedPath, std::ios::binary) << trace;
    } else {
        EXPECT_EQ(trace, readFile(expectedPath)) << "the trace of " << name << " changed";
    }
    return run;
}

class WalkScenario : public ::testing::Test {
protected:
    void SetUp() override {
        resetModuleState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

class SiteScenario : public WalkScenario, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(SiteScenario, BanksAndWalksBackToTheRecordedSpot) {
    const SiteCase& c = GetParam();
    std::string trace;
    auto run = runScenario(c.name, trace);
    const Outcome o{*run, run->trace().lines()};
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

}  // namespace
