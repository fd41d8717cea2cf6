// The smelt run end to end on the simulated Falador: each scenario's whole
// trace is compared with the reviewed trace beside it, and what the case is
// about is checked on the outcome itself (the bank's stock, the inventory,
// StayThere's fields, the input after a stop).
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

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
        for (const std::string& l : texts("log")) out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }
    int countAfter(const std::string& kind, const std::string& text, std::int64_t after_ms) const {
        int n = 0;
        for (const Line& l : lines)
            if (l.time_ms > after_ms && l.kind == kind && l.text == text) ++n;
        return n;
    }
    const sim::Game& game() const { return run.game(); }
};

// The log of one whole run, from its start to its last closing of the bank;
// the deposit of all bars ends when no bar is left to find.
const std::vector<std::string> kWholeRun{
    "Smelt Run - Starting",       "Smelt Run - Finding banker",    "Smelt Run - Talking to banker",
    "Smelt Run - Withdrawing ore", "Smelt Run - Closing bank",     "Smelt Run - Going to furnace",
    "Smelt Run - Finding furnace", "Smelt Run - Finding banker",    "Smelt Run - Talking to banker",
    "Bank Run - Could not find ore!", "Smelt Run - Closing bank"};

std::vector<std::string> startingWith(const std::vector<std::string>& logs, std::size_t count) {
    return {logs.begin(), logs.begin() + static_cast<long>(std::min(count, logs.size()))};
}

struct SmeltCase {
    const char* name;  // scenarios/NAME.scn and expected/NAME.trace
    std::function<void(const Outcome&)> check;
};

const SmeltCase kCases[] = {
    {"full_cycle",
     [](const Outcome& o) {
         const sim::Game& g = o.game();
         EXPECT_EQ(startingWith(o.logs(), kWholeRun.size() + 1),
                   [] {
                       std::vector<std::string> v = kWholeRun;
                       // The one correction of the run, on the grid of every 6th pixel.
                       v.insert(v.begin() + 7, "Course Correction 9 -6");
                       return v;
                   }());
         EXPECT_EQ(o.count("game", "withdraws tin"), 15);
         EXPECT_EQ(o.count("game", "withdraws copper"), 15);
         EXPECT_EQ(o.count("game", "smelts bronze"), 15);
         EXPECT_EQ(o.count("game", "deposits bronze"), 15);
         EXPECT_EQ(g.banked("bronze"), 15);
         EXPECT_EQ(g.banked("tin"), 25);
         EXPECT_EQ(g.banked("copper"), 25);
         for (const char* item : {"tin", "copper", "bronze"}) EXPECT_EQ(g.countItem(item), 0) << item;
         EXPECT_FALSE(g.bankOpen());
         EXPECT_TRUE(g.world()->onBank(g.player()));
         // The smelting searched with its own spacing and range; the user's came back.
         EXPECT_EQ(o.texts("note"),
                   (std::vector<std::string>{"stayfields 4 50", "stayfields 6 100", "stayfields 4 50"}));
         // The walks went both ways along the houses.
         EXPECT_EQ(o.count("status", "Clicking Building"), 9);
     }},
    {"stop_smelting",
     [](const Outcome& o) {
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, o.firstTime("log", "[9:01] Smelt Run - Finding furnace"));
         // The pass ended at its stop test: nothing went to the game after the hold.
         EXPECT_EQ(o.inputAfter(held), 0);
         EXPECT_GE(o.count("log", "[9:01] Action stopped"), 1);
         EXPECT_EQ(o.countAfter("status", "Finding Building", held), 0);
         EXPECT_EQ(o.count("game", "deposits bronze"), 0);
         EXPECT_EQ(o.game().countItem("bronze"), 2);  // the second bar was under way
         EXPECT_EQ(o.game().player(), *o.game().world()->place("furnace"));
         EXPECT_EQ(o.texts("note"), std::vector<std::string>{"stayfields 4 50"});
     }},
    {"stop_withdrawal",
     [](const Outcome& o) {
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, o.firstTime("game", "withdraws tin"));
         EXPECT_EQ(o.game().countItem("tin"), 15);
         // Stopped when the withdrawal's 500 ms wait under way was over: no
         // second's wait before the copper, and nothing sent after the hold.
         const std::int64_t stopped = o.firstTime("log", "[9:00] Action stopped");
         ASSERT_GT(stopped, held);
         EXPECT_LE(stopped, held + 500);
         EXPECT_EQ(o.inputAfter(held), 0);
         EXPECT_EQ(o.count("game", "chooses copper"), 0);
         EXPECT_EQ(o.count("log", "[9:00] Smelt Run - Closing bank"), 0);
     }},
    {"no_bar",
     [](const Outcome& o) {
         // No bar chosen: both banker talks, nothing taken out or put in.
         EXPECT_EQ(o.count("game", "talks to banker"), 2);
         for (const Line& l : o.of("game")) {
             EXPECT_EQ(l.text.rfind("withdraws", 0), std::string::npos) << l.text;
             EXPECT_EQ(l.text.rfind("deposits", 0), std::string::npos) << l.text;
         }
         EXPECT_EQ(o.texts("game").back(), "bank holds copper 40, tin 40");
         // The ore the inventory held was smelted all the same, and walked back.
         EXPECT_EQ(o.count("game", "smelts bronze"), 3);
         EXPECT_EQ(o.game().countItem("bronze"), 3);
         EXPECT_EQ(o.count("status", "Clicking Bank"), 1);
     }},
    {"furnace_near",
     [](const Outcome& o) {
         // No pass along the houses either way: the approaches follow at once.
         EXPECT_EQ(o.count("status", "Finding Building"), 0);
         const std::int64_t going = o.firstTime("log", "[9:00] Smelt Run - Going to furnace");
         EXPECT_EQ(o.firstTime("status", "Clicking Furnace"), going + 1000);
         EXPECT_EQ(o.count("status", "Clicking Bank"), 1);
         // The bank held three of each: three bars came back into it.
         EXPECT_EQ(o.count("game", "withdraws tin"), 3);
         EXPECT_EQ(o.count("game", "withdraws copper"), 3);
         EXPECT_EQ(o.game().banked("bronze"), 3);
         EXPECT_EQ(o.texts("game").back(), "bank holds bronze 3, copper 0, tin 0");
         // The bars in the bank are not taken for the inventory's: the deposit
         // looks twice, 4 s apart, and ends with the log line.
         std::int64_t lastDeposit = -1;
         std::int64_t end = -1;
         for (const Line& l : o.lines) {
             if (l.kind == "game" && l.text == "deposits bronze") lastDeposit = l.time_ms;
             if (l.kind == "log" && l.text.ends_with("] Bank Run - Could not find ore!")) end = l.time_ms;
         }
         ASSERT_GT(lastDeposit, 0);
         EXPECT_GT(end, lastDeposit + 4000);
         EXPECT_EQ(o.countAfter("game", "chooses bronze", lastDeposit), 0);
     }},
    {"furnace_hidden",
     [](const Outcome& o) {
         // The user's hover of the inventory tab hides the minimap, and moving away shows it.
         std::vector<std::int64_t> moves;
         for (const Line& l : o.of("user"))
             if (l.text.rfind("user move", 0) == 0) moves.push_back(l.time_ms);
         ASSERT_EQ(moves.size(), 2u);
         // Hidden: no click and no wait of 5 s; the first look after the user's
         // move away finds the landmark and clicks the spot above the furnace.
         std::vector<std::int64_t> after;
         for (const platform::InputEvent& e : o.run.desktop().syntheticEvents())
             if (e.time_ms > moves[0]) after.push_back(e.time_ms);
         ASSERT_FALSE(after.empty());
         EXPECT_EQ(after.front(), moves[1]);
         EXPECT_EQ(o.countAfter("game", "walks to 461,126", moves[1]), 1);
     }},
};

void PrintTo(const SmeltCase& c, std::ostream* os) { *os << c.name; }

class SmeltScenario : public ::testing::TestWithParam<SmeltCase> {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_P(SmeltScenario, TraceAndBehaviour) {
    const SmeltCase& c = GetParam();
    const std::string dir = GRINDOLET_SMELT_SCENARIOS;
    auto run = sim::ScenarioRun::fromFile(dir + "/scenarios/" + c.name + ".scn");
    const std::string trace = run->run();
    sim::expectReviewedTrace(trace, dir + "/expected/" + c.name + ".trace");
    c.check(Outcome{{*run, run->trace().lines()}});
}

INSTANTIATE_TEST_SUITE_P(Runs, SmeltScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SmeltCase>& info) { return std::string(info.param.name); });

// The furnace approach clicks the spot above the furnace unless the minimap
// centre is already nearer to it than 8 pixels across and 7 down (both
// strict): the run starts beside the spot, where the furnace's landmark shows
// at once, and stops when it looks for the furnace.
struct NearCase {
    int dx, dy;  // where the player stands, from the spot
    bool clicks;
};

const NearCase kNearCases[] = {
    {7, 0, false}, {8, 0, true}, {-7, 0, false}, {-8, 0, true}, {0, -6, false}, {0, -7, true}, {7, -6, false},
};

TEST(SmeltFurnaceApproach, ClicksUnlessWithinEightAcrossAndSevenDown) {
    const std::string dir = GRINDOLET_SMELT_SCENARIOS;
    for (const NearCase& c : kNearCases) {
        resetEngineState();
        links = EngineLinks{};
        const platform::Point spot{146, 126};  // falador_near's furnace place
        const std::string start = std::to_string(spot.x + c.dx) + "," + std::to_string(spot.y + c.dy);
        sim::ScenarioRun run("origin 160,120\n"
                             "hover-delay 50\n"
                             "map falador_near start " + start + "\n"
                             "object banker banker 150,110 12x26 0,0,0 hover banker where start\n"
                             "setting seed 1\n"
                             "setting delay 1\n"
                             "setting smeltbar -1\n"
                             "trace log status game\n"
                             "do start 2\n"
                             "user when status \"Finding furnace..\" hold secondary\n"
                             "end 60000\n");
        run.run();
        const Outcome o{{run, run.trace().lines()}};
        const std::int64_t approach = o.firstTime("status", "Clicking Furnace");
        const std::int64_t finding = o.firstTime("status", "Finding furnace..");
        ASSERT_GT(approach, 0) << start;
        ASSERT_GT(finding, approach) << start;
        int walks = 0;
        for (const Line& l : o.of("game"))
            if (l.time_ms > approach && l.time_ms < finding && l.text.rfind("walks to ", 0) == 0) ++walks;
        EXPECT_EQ(walks, c.clicks ? 1 : 0) << "from " << c.dx << "," << c.dy;
        EXPECT_LT(std::abs(run.game().player().x - spot.x), 8) << start;
        EXPECT_LT(std::abs(run.game().player().y - spot.y), 7) << start;
    }
    links = EngineLinks{};
}

}  // namespace
