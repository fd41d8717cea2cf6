// The bed run end to end on the simulator's minimap worlds, one scenario per
// branch (mining sites 0 to 3, fishing sites 0 and 1) and the runs that do not
// end in bed: each scenario's whole trace is compared with the reviewed trace
// beside it, and what the case is about is checked on the outcome itself.
// The colour test of each branch is checked on its own, as a table.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <functional>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/bedrun.h"
#include "sim/game.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/scenariooutcome.h"

namespace {

using Line = sim::Trace::Line;
using platform::InputEvent;
using platform::Point;

struct Outcome : sim::ScenarioOutcome {
    // The log lines without their time stamp ("[9:01] ").
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const std::string& t : texts("log")) out.push_back(t.substr(t.find("] ") + 2));
        return out;
    }
    // The walking runs' own log lines.
    std::vector<std::string> runlogs() const {
        std::vector<std::string> out;
        for (const std::string& l : logs())
            if (l.rfind("Bed Run - ", 0) == 0 || l.rfind("Avoided object", 0) == 0) out.push_back(l);
        return out;
    }
    // The program's presses, moves and keys after a time.
    std::vector<InputEvent> inputAfter(std::int64_t t_ms) const {
        std::vector<InputEvent> out;
        for (const InputEvent& e : run.desktop().syntheticEvents())
            if (e.time_ms > t_ms) out.push_back(e);
        return out;
    }
    // The program's cursor moves between two times, as game-view points.
    std::vector<Point> movesBetween(std::int64_t from_ms, std::int64_t to_ms) const {
        std::vector<Point> out;
        for (const InputEvent& e : inputAfter(from_ms))
            if (e.time_ms < to_ms && e.kind == InputEvent::Kind::Move)
                out.push_back({e.x - run.origin().x, e.y - run.origin().y});
        return out;
    }
    bool onObject(Point view, const std::string& name) const {
        const sim::GameObject* o = run.game().object(name);
        return o != nullptr && o->area.left <= view.x && view.x < o->area.right && o->area.top <= view.y &&
               view.y < o->area.bottom;
    }
};

std::string scenarioDir() { return GRINDOLET_BED_SCENARIOS; }

std::unique_ptr<sim::ScenarioRun> runScenario(const std::string& name) {
    auto run = sim::ScenarioRun::fromFile(scenarioDir() + "/scenarios/" + name + ".scn");
    const std::string trace = run->run();
    sim::expectReviewedTrace(trace, scenarioDir() + "/expected/" + name + ".trace");
    return run;
}

class BedScenario : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

// ---- a whole bed run per branch ----

// The log of one whole bed run.
std::vector<std::string> bedrunlog(const std::vector<std::string>& walkhome, const std::string& fishorrock) {
    std::vector<std::string> out{"Bed Run - Starting", "Bed Run - Going to bed", "Bed Run - Finding bed",
                                 "Bed Run - Going back"};
    out.insert(out.end(), walkhome.begin(), walkhome.end());
    out.push_back("Bed Run - Moving to correct " + fishorrock);
    out.push_back("Bed Run - Bed Run Complete!");
    return out;
}

struct BranchCase {
    const char* name;        // scenarios/NAME.scn and expected/NAME.trace
    const char* work;        // what the work gives
    int legclicks;           // clicks on the minimap before "Clicking Room"
    int nearness;            // how close to the start the walk home ends (both ways, strict)
    std::vector<std::string> log;
};
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

std::vector<BranchCase> branchCases() {
    return {
        {"swvarrock", "tin", 1, 6, bedrunlog({}, "rock")},
        {"barbvillage", "tin", 2, 6, bedrunlog({}, "rock")},
        {"sevarrock", "tin", 4, 4, bedrunlog({"Avoided object at 428, 189 with correction 1, -2"}, "rock")},
        {"rimmington", "tin", 2, 6, bedrunlog({}, "rock")},
        {"karamja", "shrimp", 2, 6,
         bedrunlog({"Avoided object at 465, 31 with correction 1, 5", "Avoided object at 430, 31 with correction 1, 5"},
                   "fish")},
        {"portsarim", "shrimp", 2, 10, bedrunlog({}, "fish")},
        // Already beside the intersection: no leg round at all.
        {"visible_landmark", "tin", 0, 6, bedrunlog({}, "rock")},
    };
}

class BranchScenario : public BedScenario, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchScenario, WalksToTheBedRestsAndWalksBack) {
    const BranchCase& c = GetParam();
    auto run = runScenario(c.name);
    const Outcome o{{*run, run->trace().lines()}};
    const sim::Game& game = run->game();

    EXPECT_EQ(o.runlogs(), c.log);
    // The legs' clicks: one "game walks" line each between the start and the room.
    const std::int64_t going = o.firstTime("log", "[9:00] Bed Run - Going to bed");
    const std::int64_t room = o.firstTime("status", "Clicking Room");
    ASSERT_GT(going, 0);
    ASSERT_GT(room, going);
    int legclicks = 0;
    for (const Line& l : o.of("game"))
        if (l.time_ms > going && l.time_ms < room && l.text.rfind("walks to ", 0) == 0) ++legclicks;
    EXPECT_EQ(legclicks, c.legclicks);

    // The search hovers only over points of the bed and the click rests the
    // character; no decoy is ever hovered or clicked.
    const std::int64_t finding = o.firstTime("status", "Finding bed..");
    const std::int64_t rests = o.firstTime("game", "rests in bed");
    ASSERT_GT(finding, room);
    ASSERT_GT(rests, finding);
    const std::vector<Point> probes = o.movesBetween(finding, rests);
    ASSERT_FALSE(probes.empty());
    EXPECT_TRUE(o.onObject(probes.back(), "bed"));
    for (const Point p : probes) {
        for (const sim::GameObject& obj : game.objects()) {
            if (obj.kind != "decoy") continue;
            EXPECT_FALSE(o.onObject(p, obj.name)) << obj.name << " probed";
        }
    }
    for (const std::string& t : o.texts("game")) EXPECT_NE(t.rfind("click ", 0), 0u) << t;
    EXPECT_EQ(o.count("game", "rests in bed"), 1);
    EXPECT_EQ(o.count("game", "is rested"), 1);
    EXPECT_FALSE(game.tooTired());

    // Back beside the start, and the work goes on.
    ASSERT_TRUE(game.hasWorld());
    const Point start = game.world()->start();
    EXPECT_LT(std::abs(game.player().x - start.x), c.nearness);
    EXPECT_LT(std::abs(game.player().y - start.y), c.nearness);
    const std::int64_t complete = o.firstTime("status", "Bed Run Complete!");
    ASSERT_GT(complete, rests);
    int worked = 0;
    for (const Line& l : o.of("game"))
        if (l.time_ms > complete && l.text == std::string("gives ") + c.work) ++worked;
    EXPECT_GE(worked, 1);
}

INSTANTIATE_TEST_SUITE_P(Branches, BranchScenario, ::testing::ValuesIn(branchCases()),
                         [](const ::testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

// ---- runs that do not end in bed ----

struct OtherCase {
    const char* name;
    std::function<void(const Outcome&)> check;
};
void PrintTo(const OtherCase& c, std::ostream* os) { *os << c.name; }

const OtherCase kOtherCases[] = {
    {"stop_in_leg",
     [](const Outcome& o) {
         // Held during the first leg's wait: the next round sees it, and nothing
         // goes to the game after the hold.
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, 0);
         EXPECT_TRUE(o.inputAfter(held).empty());
         EXPECT_EQ(o.count("status", "Clicking Wall"), 1);
         EXPECT_EQ(o.count("status", "Clicking Room"), 0);
         EXPECT_GE(o.count("log", "[9:00] Action stopped"), 1);
         EXPECT_TRUE(o.run.game().tooTired());
     }},
    {"no_bed",
     [](const Outcome& o) {
         // Only decoys that the colour test refuses: the search probes nothing
         // until the user's hold, and then the run clicks nothing and does not
         // walk home.
         const std::int64_t finding = o.firstTime("status", "Finding bed..");
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(finding, 0);
         ASSERT_GT(held, finding + 10000);
         EXPECT_TRUE(o.movesBetween(finding, held).empty());
         EXPECT_TRUE(o.inputAfter(held).empty());
         for (const std::string& l : o.logs()) EXPECT_NE(l, "Bed Run - Going back");
         EXPECT_TRUE(o.run.game().tooTired());
     }},
    {"no_landmark",
     [](const Outcome& o) {
         // The landmark of the chosen site is not on the minimap: the run says
         // so after each click and walks nothing.
         const std::vector<std::string> logs = o.logs();
         int starts = 0;
         int missing = 0;
         for (const std::string& l : logs) {
             starts += l == "Bed Run - Starting";
             missing += l == "Bed Run - Could not find landmark!";
             EXPECT_NE(l, "Bed Run - Going to bed");
         }
         EXPECT_GE(starts, 2);
         EXPECT_EQ(starts, missing);
         for (const std::string& t : o.texts("game")) EXPECT_NE(t.rfind("walks to ", 0), 0u) << t;
     }},
};

class OtherScenario : public BedScenario, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherScenario, TraceAndBehaviour) {
    const OtherCase& c = GetParam();
    auto run = runScenario(c.name);
    c.check(Outcome{{*run, run->trace().lines()}});
}

INSTANTIATE_TEST_SUITE_P(Runs, OtherScenario, ::testing::ValuesIn(kOtherCases),
                         [](const ::testing::TestParamInfo<OtherCase>& info) { return std::string(info.param.name); });

// ---- the colour test of each branch ----

struct ColourCase {
    bool mining;
    int site;
    platform::Colour pixel;
    bool probed;
    const char* why;
};

constexpr platform::Colour rgb(int r, int g, int b) { return platform::rgb(r, g, b); }

const ColourCase kColourCases[] = {
    // Mining 0 to 2: red at least 100, green and blue at most 8 (both ends inclusive).
    {true, 0, rgb(150, 4, 4), true, "the red bed"},
    {true, 1, rgb(100, 8, 8), true, "every limit just met"},
    {true, 2, rgb(255, 0, 0), true, "pure red"},
    {true, 0, rgb(99, 4, 4), false, "red 99"},
    {true, 1, rgb(150, 9, 4), false, "green 9"},
    {true, 2, rgb(150, 4, 9), false, "blue 9"},
    {true, 0, rgb(112, 8, 24), false, "the bank floor"},
    // Mining 3: pure greys of level 143 to 255.
    {true, 3, rgb(180, 180, 180), true, "the grey bed"},
    {true, 3, rgb(143, 143, 143), true, "the darkest grey"},
    {true, 3, rgb(255, 255, 255), true, "white"},
    {true, 3, rgb(142, 142, 142), false, "grey 142"},
    {true, 3, rgb(180, 180, 181), false, "not quite grey"},
    {true, 3, rgb(150, 4, 4), false, "the red bed of the other sites"},
    // Fishing, any site: scaled hue 254 to 256 (reds leaning to blue), lightness 70 or more.
    {false, 0, rgb(200, 0, 3), true, "the bed"},
    {false, 1, rgb(140, 0, 2), true, "lightness 70"},
    {false, 7, rgb(200, 0, 3), true, "any fishing site"},
    {false, 0, rgb(200, 0, 0), false, "pure red: hue 0, no wrap-around"},
    {false, 1, rgb(200, 3, 0), false, "red leaning to green"},
    {false, 0, rgb(130, 0, 2), false, "lightness 65"},
    {false, 1, rgb(200, 0, 10), false, "hue 252.9"},
    {false, 0, rgb(180, 180, 180), false, "grey"},
};

TEST(BedColourTest, EachBranchProbesItsBedAndRefusesTheDecoys) {
    for (const ColourCase& c : kColourCases) {
        colourtest = TColourTest{};
        const std::optional<TColourSpec> spec = bedcolourspec(c.mining, c.site);
        ASSERT_TRUE(spec.has_value()) << c.why;
        EXPECT_TRUE(spectestspixels(*spec)) << c.why;
        EXPECT_EQ(probecolourpasses(c.pixel, *spec), c.probed) << c.why;
    }
}

TEST(BedColourTest, AMiningSiteWithoutABedSearchesNothing) {
    EXPECT_FALSE(bedcolourspec(true, 4).has_value());
    EXPECT_FALSE(bedcolourspec(true, -1).has_value());
}

}  // namespace
