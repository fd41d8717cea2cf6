// Every mode's step end to end: a scenario per case runs the real engine on the
// simulated game, its whole trace is compared with the reviewed trace beside
// it, and the behaviour the case is about is checked on the trace itself.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/settingsunit.h"
#include "sim/game.h"
#include "sim/modeactions.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/scenariooutcome.h"
#include "sim/trace.h"

namespace {

using Line = sim::Trace::Line;

// What a finished run left: its trace lines, the scene and the desktop.
struct Outcome : sim::ScenarioOutcome {
    // The program's presses of one button, each with the thing under the
    // cursor ("slot:N", an object's name, "row:Y" for a top-left menu row,
    // or the game-view point).
    struct Press {
        std::int64_t time_ms = 0;
        std::string what;
    };
    std::vector<Press> presses(const std::string& button) const {
        std::vector<Press> out;
        platform::Point at{};
        for (const Line& l : lines) {
            if (l.kind != "input") continue;
            if (l.text.rfind("move ", 0) == 0) {
                std::sscanf(l.text.c_str(), "move %d,%d", &at.x, &at.y);
            } else if (l.text == button + " down") {
                out.push_back({l.time_ms, thingAt(at)});
            }
        }
        return out;
    }
    std::vector<std::string> pressed(const std::string& button) const {
        std::vector<std::string> out;
        for (const Press& p : presses(button)) out.push_back(p.what);
        return out;
    }
    // The program's cursor moves from the first line with this text on (while
    // `from` is the last such line seen) until the first line with `until`.
    std::vector<platform::Point> movesBetween(const std::string& from, const std::string& until) const {
        std::vector<platform::Point> out;
        bool inside = false;
        for (const Line& l : lines) {
            if (l.text == from) {
                inside = true;
                out.clear();
            } else if (inside && l.text == until) {
                return out;
            } else if (inside && l.kind == "input" && l.text.rfind("move ", 0) == 0) {
                platform::Point p{};
                std::sscanf(l.text.c_str(), "move %d,%d", &p.x, &p.y);
                out.push_back(p);
            }
        }
        return out;
    }
    // For each press of the button: whether the cursor was moved to the same
    // point twice right before it (a step that checks the target with StayThere
    // moves there before the check and again for the click).
    std::vector<bool> checkedBeforePress(const std::string& button) const {
        std::vector<bool> out;
        std::vector<std::string> moves;
        for (const Line& l : lines) {
            if (l.kind != "input") continue;
            if (l.text.rfind("move ", 0) == 0) moves.push_back(l.text);
            else if (l.text == button + " down")
                out.push_back(moves.size() >= 2 && moves[moves.size() - 1] == moves[moves.size() - 2]);
        }
        return out;
    }
    std::string thingAt(platform::Point screen) const {
        const platform::Point p{screen.x - run.origin().x, screen.y - run.origin().y};
        auto inside = [&p](const platform::Rect& r) {
            return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        };
        for (const sim::GameObject& o : run.game().objects())
            if (inside(o.area)) return o.name;
        if (inside(sim::Game::inventoryTabRect())) return "inventory-tab";
        for (int s = 0; s < sim::kInventorySlots; ++s)
            if (inside(sim::Game::slotRect(s))) return "slot:" + std::to_string(s);
        if (p.x < 160 && p.y < 60) return "row:" + std::to_string(p.y);
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
};

// Lengths of the runs of equal neighbours: a a b b b a -> 2 3 1.
std::vector<int> runLengths(const std::vector<std::string>& items) {
    std::vector<int> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || items[i] != items[i - 1]) out.push_back(0);
        ++out.back();
    }
    return out;
}

struct Case {
    const char* name;  // scenarios/NAME.scn and expected/NAME.trace
    std::function<void(const Outcome&)> check;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The smithing queue of a dagger and arrow heads, started with StayThere~ on.
void expectDaggerThenArrowHeads(const Outcome& o) {
    // Every queue target once, in order; StayThere~ checks only the bar and
    // the anvil, never a target of colour 1243 (the inventory tab and the
    // menu rows), and finds both where they were recorded.
    EXPECT_EQ(o.pressed("left"), (std::vector<std::string>{"inventory-tab", "slot:0", "anvil", "row:10", "row:10",
                                                             "inventory-tab", "slot:0", "anvil", "row:33"}));
    EXPECT_EQ(o.checkedBeforePress("left"),
              (std::vector<bool>{false, true, true, false, false, false, true, true, false}));
    EXPECT_EQ(o.count("status", "StayThere~ is active.."), 0);
    EXPECT_EQ(o.count("game", "makes dagger"), 1);
    EXPECT_EQ(o.count("game", "makes arrowheads"), 1);
    EXPECT_EQ(o.texts("status").back(), "Finished smithing");
    EXPECT_EQ(o.count("log", "[9:00] Action stopped"), 0);
    // delay 1: 2 s between smithing steps.
    const auto p = o.presses("left");
    EXPECT_EQ(p[1].time_ms - p[0].time_ms, 2300 - 200 + 200);
}

const Case kCases[] = {
    {"mining_tworocks",
     [](const Outcome& o) {
         // The first target gets four clicks, then five each in turn.
         const std::vector<std::string> rocks = o.pressed("left");
         ASSERT_GE(rocks.size(), 14u);
         EXPECT_EQ(rocks.front(), "rock2");  // the rock clicked at the second prompt
         const std::vector<int> lengths = runLengths(rocks);
         EXPECT_EQ(lengths.front(), 4);
         for (std::size_t i = 1; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], 5) << "run " << i;
         // Two rocks at delay -2: no wait between the steps.
         const auto p = o.presses("left");
         EXPECT_EQ(p[1].time_ms - p[0].time_ms, 300);
     }},
    {"mining_full",
     [](const Outcome& o) {
         // The check runs before the tenth click, takes 2.2 s, finds the last
         // slot taken and ends the task with the alarm, the message and the stop.
         EXPECT_EQ(o.pressed("left").size(), 9u);
         const std::int64_t check = o.firstTime("log", "[9:00] Checking if inventory full");
         const std::int64_t message = o.firstTime("dialog", "message Finished mining!");
         ASSERT_GT(check, 0);
         EXPECT_EQ(message - check, 2200);
         EXPECT_EQ(o.texts("log"), (std::vector<std::string>{"[9:00] Mining begin", "[9:00] Checking if inventory full",
                                                             "[9:00] Stopped mining because inventory full!",
                                                             "[9:00] Action stopped"}));
         const auto& sounds = o.run.desktop().soundLog();
         ASSERT_EQ(sounds.size(), 1u);
         EXPECT_EQ(sounds[0].time_ms, message);
         EXPECT_EQ(sounds[0].bytes, foghornwave().size());
         EXPECT_TRUE(sounds[0].waitToEnd);
     }},
    {"mining_handovers",
     [](const Outcome& o) {
         // The bank run comes before the 10th and the 20th click; the bed run
         // after every click once the game says the player is too tired.
         std::vector<std::string> order;
         for (const Line& l : o.lines)
             if (l.kind == "note") order.push_back(l.text);
             else if (l.kind == "input" && l.text == "left down") order.push_back("click");
         std::vector<int> clicksBeforeBankRuns;
         int clicks = 0;
         for (const std::string& e : order) {
             if (e == "click") ++clicks;
             if (e == "bank run") clicksBeforeBankRuns.push_back(clicks);
         }
         EXPECT_EQ(clicksBeforeBankRuns, (std::vector<int>{9, 19}));
         int bedruns = 0;
         for (const Line& l : o.of("note"))
             if (l.text == "bed run") {
                 EXPECT_GE(l.time_ms, 9000);
                 ++bedruns;
             }
         int clicksWhenTired = 0;
         for (const auto& p : o.presses("left"))
             if (p.time_ms >= 9000) ++clicksWhenTired;
         // A bed run after every step when tired; the last step's click, aimed
         // when the user's button went down, is not pressed.
         EXPECT_EQ(bedruns, clicksWhenTired + 1);
         EXPECT_GT(bedruns, 0);
     }},
    {"mining_nowalkruns",
     [](const Outcome& o) {
         // No bank run and no bed run: the inventory check runs every tenth step.
         EXPECT_EQ(o.count("log", "[9:00] Checking if inventory full"), 3);
         EXPECT_TRUE(o.of("note").empty());
     }},
    {"mining_stayplus",
     [](const Outcome& o) {
         // Three searches, each over the grid of every 10th screen pixel within
         // 10 of the rock; a failed correction costs the click, and the third
         // failure warns, switches StayThere+ off and stops the task.
         EXPECT_EQ(o.count("log", "[9:00] StayThere+ fail"), 3);
         EXPECT_TRUE(o.presses("left").empty());
         const std::vector<Line> dialogs = o.of("dialog");
         ASSERT_EQ(dialogs.size(), 2u);  // its title, then the message
         EXPECT_EQ(dialogs[0].text.rfind("title ", 0), 0u);
         EXPECT_NE(dialogs[1].text.find("unable to find the rock for 3 cycles."), std::string::npos);
         EXPECT_EQ(o.firstTime("log", "[9:00] Action stopped"), dialogs[1].time_ms);
         EXPECT_FALSE(staythereplus);
         EXPECT_EQ(staytherefails, 3);
         const std::vector<platform::Point> probes =
             o.movesBetween("StayThere+ is active..", "[9:00] StayThere+ fail");
         ASSERT_FALSE(probes.empty());
         for (const platform::Point& p : probes) {
             EXPECT_EQ(p.x % 10, 0) << p.x;
             EXPECT_EQ(p.y % 10, 0) << p.y;
             EXPECT_LE(std::abs(p.x - 470), 10);
             EXPECT_LE(std::abs(p.y - 328), 10);
         }
     }},
    {"mining_staythere_moved",
     [](const Outcome& o) {
         // One correction when the rock moves; the clicks follow it from then on.
         EXPECT_EQ(o.count("log", "[9:00] Course Correction 2 1"), 1);
         EXPECT_EQ(o.count("status", "StayThere~ is active.."), 1);
         const std::int64_t moved = o.firstTime("game", "rock moves to 306,205");
         ASSERT_GT(moved, 0);
         int after = 0;
         for (const auto& p : o.presses("left"))
             if (p.time_ms > moved) {
                 EXPECT_EQ(p.what, "rock");
                 ++after;
             }
         // The fifth click was being aimed when the user's button went down: not pressed.
         EXPECT_EQ(after, 3);
         EXPECT_EQ(o.count("game", "gives tin"), 5);  // the user's click at Start and four of the program's
     }},
    {"mining_stayplus_moved",
     [](const Outcome& o) {
         // The first check confirms at the cursor; after the move the grid of
         // every 3rd screen pixel is hovered until the text shows again.
         EXPECT_EQ(o.count("log", "[9:00] Course Correction 7 3"), 1);
         EXPECT_EQ(o.count("log", "[9:00] StayThere+ fail"), 0);
         const std::vector<platform::Point> probes =
             o.movesBetween("StayThere+ is active..", "[9:00] Course Correction 7 3");
         ASSERT_GT(probes.size(), 10u);
         for (const platform::Point& p : probes) EXPECT_TRUE(p.x % 3 == 0 && p.y % 3 == 0) << p.x << "," << p.y;
         const std::int64_t corrected = o.firstTime("log", "[9:00] Course Correction 7 3");
         int after = 0;
         for (const auto& p : o.presses("left"))
             if (p.time_ms > corrected) {
                 EXPECT_EQ(p.what, "rock");
                 ++after;
             }
         EXPECT_EQ(after, 2);
     }},
    {"cooking",
     [](const Outcome& o) {
         // Started with 30: 29 cycles of food then fire, the 30th step finishes
         // without the stop procedure.
         const std::vector<std::string> clicks = o.pressed("left");
         ASSERT_EQ(clicks.size(), 58u);
         for (std::size_t i = 0; i < clicks.size(); ++i) EXPECT_EQ(clicks[i], i % 2 == 0 ? "slot:0" : "fire");
         EXPECT_EQ(o.count("game", "makes cooked"), 29);
         EXPECT_EQ(o.texts("status").back(), "Finished AutoCooking!");
         EXPECT_EQ(o.count("log", "[9:00] Action stopped"), 0);
         // At speed 8 (k = 2): 200 ms on the inventory tab, 100 ms between food and fire.
         const auto p = o.presses("left");
         EXPECT_EQ(p[1].time_ms - p[0].time_ms, 100 + 300);
     }},
    {"smelting",
     [](const Outcome& o) {
         EXPECT_EQ(o.count("note", "smelt run"), 3);
         EXPECT_TRUE(o.presses("left").empty());
     }},
    {"fishing_menu",
     [](const Outcome& o) {
         // Each step: the spot's menu, then its harpoon row.
         const auto rights = o.pressed("right");
         ASSERT_EQ(rights.size(), 2u);
         EXPECT_EQ(rights, (std::vector<std::string>{"spot", "spot"}));
         EXPECT_EQ(o.count("game", "menu harpoon"), 2);
         // The menu is looked for 500 ms after the right click.
         const auto r = o.presses("right");
         const auto l = o.presses("left");
         EXPECT_EQ(l[0].time_ms - r[0].time_ms, 500 + 200);
     }},
    {"fishing_nomenu",
     [](const Outcome& o) {
         EXPECT_EQ(o.pressed("right"), std::vector<std::string>{"pond"});
         EXPECT_EQ(o.pressed("left"), std::vector<std::string>{"pond"});
     }},
    {"fishing_droprubbish",
     [](const Outcome& o) {
         // The full inventory drops both tuna through their menu, the cursor
         // rests at (20, 20) and the same step fishes on: the spot's menu comes
         // next, with no new step (no jitter) between.
         EXPECT_EQ(o.count("game", "drops tuna"), 2);
         EXPECT_EQ(o.count("game", "menu imgDrop"), 2);
         EXPECT_TRUE(o.of("dialog").empty());
         std::vector<std::string> after;
         bool dropped = false;
         for (const Line& l : o.lines) {
             if (l.kind == "game" && l.text == "drops tuna") {
                 dropped = true;
                 after.clear();
             } else if (dropped && l.kind == "input" && (!after.empty() || l.text == "move 180,140") &&
                        after.size() < 3) {
                 after.push_back(l.text);
             }
         }
         EXPECT_EQ(after, (std::vector<std::string>{"move 180,140", "move 425,310", "right down"}));
         EXPECT_TRUE(o.run.desktop().soundLog().empty());
     }},
    {"fishing_full",
     [](const Outcome& o) {
         EXPECT_EQ(o.texts("dialog"), (std::vector<std::string>{"title Grindolet", "message Finished fishing!"}));
         EXPECT_EQ(o.count("log", "[9:00] Stopped fishing because inventory full!"), 1);
         EXPECT_TRUE(o.run.desktop().soundLog().empty());  // fishing has no alarm
     }},
    {"clay",
     [](const Outcome& o) {
         // k = 5: 2 s after the fountain; three clays, then the end.
         EXPECT_EQ(o.count("game", "makes softclay"), 3);
         const auto clicks = o.presses("left");
         for (std::size_t i = 0; i < clicks.size(); ++i)
             if (clicks[i].what == "fountain" && clicks[i].time_ms > 2000) {
                 const std::int64_t selecting = [&] {
                     for (const Line& l : o.lines)
                         if (l.time_ms > clicks[i].time_ms && l.kind == "status") return l.time_ms;
                     return std::int64_t{-1};
                 }();
                 EXPECT_EQ(selecting - clicks[i].time_ms, 100 + 2000);
             }
         const std::vector<std::string> statuses = o.texts("status");
         EXPECT_EQ(statuses[statuses.size() - 2], "Finished! You have no clay ore left!");
         EXPECT_EQ(statuses.back(), "Press Start to begin.");
     }},
    {"clay_fullspeed",
     [](const Outcome& o) {
         // k = 0: no wait after the fountain, none before the clay.
         EXPECT_EQ(o.count("game", "makes softclay"), 3);
         for (const auto& c : o.presses("left"))
             if (c.what == "fountain" && c.time_ms > 2000) {
                 for (const Line& l : o.lines)
                     if (l.time_ms > c.time_ms && l.kind == "status") {
                         EXPECT_EQ(l.time_ms - c.time_ms, 100);  // just the button's hold
                         EXPECT_EQ(l.text, "Selecting Water..");
                         break;
                     }
             }
     }},
    {"clay_nojug",
     [](const Outcome& o) {
         // The search goes round without a wait, yet the stop held at 5000 ms
         // ends it at once; it never clicks.
         EXPECT_EQ(o.count("status", "Could not find jug, looking for water"), 1);
         EXPECT_EQ(o.firstTime("log", "[9:00] Action stopped"), 5000);
         int programClicks = 0, tabMoves = 0;
         for (const platform::InputEvent& e : o.run.desktop().syntheticEvents()) {
             if (e.kind == platform::InputEvent::Kind::ButtonDown) ++programClicks;
             if (e.kind == platform::InputEvent::Kind::Move && e.x == 655 && e.y == 140) ++tabMoves;
         }
         EXPECT_EQ(programClicks, 0);
         EXPECT_GT(tabMoves, 100);  // it did go round, many times
     }},
    {"crafting",
     [](const Outcome& o) {
         // Rows 1, 2, 3, then 1 again; entry 0 (the wheel) is never a menu row.
         std::vector<std::string> rows;
         for (const auto& p : o.presses("left"))
             if (p.what.rfind("row:", 0) == 0) rows.push_back(p.what);
         EXPECT_EQ(rows, (std::vector<std::string>{"row:19", "row:31", "row:7", "row:19"}));
         EXPECT_EQ(o.count("game", "makes pot"), 2);
         const std::vector<std::string> statuses = o.texts("status");
         EXPECT_EQ(statuses[statuses.size() - 2], "Finished! You have no more soft clay!");
         EXPECT_EQ(statuses.back(), "Press Start to begin.");
         // The wheel's menu is given 4 s before its row is clicked.
         const auto p = o.presses("left");
         EXPECT_EQ(p[2].what, "row:19");
         EXPECT_EQ(p[2].time_ms - p[1].time_ms, 100 + 4000 + 200);
     }},
    {"crafting_empty",
     [](const Outcome& o) {
         EXPECT_TRUE(o.presses("left").empty());
         EXPECT_EQ(o.texts("status").back(), "Press Start to begin.");
         EXPECT_EQ(o.firstTime("log", "[9:00] Action stopped"), 3050);
     }},
    {"smithing", [](const Outcome& o) { expectDaggerThenArrowHeads(o); }},
    {"smithing_remove",
     [](const Outcome& o) {
         expectDaggerThenArrowHeads(o);
         EXPECT_EQ(o.count("game", "makes mace"), 0);
     }},
    {"pickingup",
     [](const Outcome& o) {
         // Clicks only while the item lies there.
         EXPECT_EQ(o.count("game", "picks up coins"), 3);  // the user's own click at Start, then two
         EXPECT_EQ(o.presses("left").size(), 2u);
     }},
    {"stealing",
     [](const Outcome& o) {
         // The stall's text shows where the cursor stands: no search.
         EXPECT_EQ(o.count("status", "StayThere+ is active.."), 0);
         EXPECT_EQ(o.pressed("right"), std::vector<std::string>{"stall"});
         EXPECT_EQ(o.count("game", "menu steal"), 1);
         EXPECT_EQ(sim::stayspacing(), 3);
         EXPECT_EQ(sim::stayrange(), 40);
     }},
    {"stealing_notfound",
     [](const Outcome& o) {
         // The search hovers only points of the stealing step's grid: screen
         // coordinates that are multiples of 8, up to 100 from the stall's point.
         const std::vector<platform::Point> probes =
             o.movesBetween("StayThere+ is active..", "[9:00] Action stopped");
         ASSERT_GT(probes.size(), 5u);
         for (const platform::Point& p : probes) {
             EXPECT_TRUE(p.x % 8 == 0 && p.y % 8 == 0) << p.x << "," << p.y;
             EXPECT_LE(std::abs(p.x - 435), 100);
             EXPECT_LE(std::abs(p.y - 300), 100);
         }
         EXPECT_TRUE(o.presses("right").empty());
         EXPECT_TRUE(o.presses("left").empty());
         EXPECT_EQ(sim::stayspacing(), 3);
         EXPECT_EQ(sim::stayrange(), 40);
     }},
    {"stealing_nosteal",
     [](const Outcome& o) {
         EXPECT_EQ(o.pressed("right"), (std::vector<std::string>{"stall", "stall"}));
         EXPECT_TRUE(o.presses("left").empty());
     }},
};

class ModeStepScenario : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_P(ModeStepScenario, TraceAndBehaviour) {
    const Case& c = GetParam();
    const std::string base = GRINDOLET_MODE_SCENARIOS;
    auto run = sim::ScenarioRun::fromFile(base + "/scenarios/" + c.name + ".scn");
    sim::expectReviewedTrace(run->run(), base + "/expected/" + c.name + ".trace");
    c.check(Outcome{{*run, run->trace().lines()}});
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeStepScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A fresh engine for each run of the simulated game.
class SimRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

class MenuReach : public SimRunTest {
protected:
    static std::unique_ptr<sim::ScenarioRun> run(const std::string& scenario) {
        auto r = std::make_unique<sim::ScenarioRun>(scenario);
        r->run();
        return r;
    }
};

// The game opens a menu beside the cursor, pushed left at the view's right
// edge and up at its bottom, so the row sought may lie well away from the
// cursor: a rubbish fish in any slot is dropped through its menu.
TEST_F(MenuReach, RubbishFishInEverySlotColumnIsDroppedThroughItsMenu) {
    for (int slot : {0, 2, 4, 9, 24, 29}) {
        SCOPED_TRACE("tuna in slot " + std::to_string(slot));
        SetUp();
        std::string scn =
            "origin 160,120\n"
            "object spot fishspot 250,180 30x20 60,90,160 hover fish menu net gives shrimp time 1000\n"
            "item tuna imgTuna \"Tuna\"\n"
            "slot " + std::to_string(slot) + " tuna\n";
        for (int i = 0; i < 29; ++i) scn += "inventory shrimp\n";
        scn +=
            "trace input game\n"
            "setting invfullcheck on\n"
            "setting invfullbar 10\n"
            "setting fishdelay -2\n"
            "setting droprubbish on\n"
            "user when status \"Click fish\" after 300 click spot\n"
            "user at 20000 hold secondary\n"
            "user at 21000 release secondary\n"
            "do start 3\n"
            "end 22000\n";
        auto r = run(scn);
        const Outcome o{*r, r->trace().lines()};
        EXPECT_EQ(o.count("game", "menu imgDrop"), 1);
        EXPECT_EQ(o.count("game", "drops tuna"), 1);
    }
}

// The steal row is found wherever the stall's menu puts it: low in a long
// menu, or pushed left at the view's right edge.
TEST_F(MenuReach, TheStealRowIsFoundWhereverTheMenuPutsIt) {
    struct Case {
        const char* what;
        const char* stall;
    };
    const Case cases[] = {
        {"second row, mid view", "260,170 30x20 150,100,60 hover Stall menu \"text:Examine\" menu steal"},
        {"sixth row", "260,120 30x20 150,100,60 hover Stall menu \"text:Examine\" menu \"text:Walk here\" "
                      "menu \"text:Talk\" menu \"text:Trade\" menu \"text:Search\" menu steal"},
        {"pushed left at the view's right edge", "440,170 30x20 150,100,60 hover Stall menu \"text:Examine\" menu steal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string scn = std::string("origin 160,120\nhover-delay 50\nobject stall stall ") + c.stall +
                                " gives cake time 500\n"
                                "trace input game\n"
                                "setting delay 1\n"
                                "setting stayfields 3 40\n"
                                "user when status \"Click on stall\" after 300 click stall\n"
                                "user at 4400 hold secondary\n"
                                "user at 6000 release secondary\n"
                                "do start 15\n"
                                "end 7000\n";
        auto r = run(scn);
        const Outcome o{*r, r->trace().lines()};
        EXPECT_EQ(o.count("game", "menu steal"), 1);
    }
}

class MiningHour : public SimRunTest {};

// An hour of mining keeps its rhythm to the end: a click every 2.3 s (2 s of
// repeat delay after the click), 2.2 s more at every 60th step for the
// inventory check, and the stop at the first test after the user's hold.
TEST_F(MiningHour, KeepsItsRhythmForAnHour) {
    auto run = sim::ScenarioRun::fromFile(std::string(GRINDOLET_MODE_SCENARIOS) + "/scenarios/mining_hour.scn");
    run->run();
    const Outcome o{*run, run->trace().lines()};
    const auto clicks = o.presses("left");
    ASSERT_GT(clicks.size(), 1500u);
    std::vector<std::int64_t> checks;
    for (const Line& l : o.lines)
        if (l.kind == "log" && l.text.find("Checking if inventory full") != std::string::npos) checks.push_back(l.time_ms);
    std::size_t checked = 0;
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        const std::int64_t gap = clicks[i].time_ms - clicks[i - 1].time_ms;
        const bool checkBetween = checked < checks.size() && checks[checked] < clicks[i].time_ms;
        EXPECT_EQ(gap, checkBetween ? 4500 : 2300) << "before click " << i;
        if (checkBetween) {
            EXPECT_EQ(i % 60, 59u) << "the check comes before every 60th click";
            ++checked;
        }
        EXPECT_EQ(clicks[i].what, "rock");
    }
    EXPECT_EQ(checked, checks.size());
    EXPECT_EQ(checks.size(), clicks.size() / 60);
    EXPECT_TRUE(o.of("dialog").empty());
    const std::int64_t stopped = o.firstTime("status", "Press Start to begin.");
    EXPECT_GE(stopped, 3600000);
    EXPECT_LE(stopped, 3600000 + 2300);
}

}  // namespace
