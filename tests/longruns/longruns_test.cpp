// The features that keep a task going, end to end: a scenario per case runs
// the real engine on the simulated game, its whole trace is compared with the
// reviewed trace beside it, and what the case is about is checked on the
// trace itself.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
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

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// A synthetic press with where the cursor stood (relative to the game view).
struct Press {
    std::int64_t time_ms = 0;
    std::string button;
    platform::Point at;
};

struct Outcome : sim::ScenarioOutcome {
    // The presses from from_ms to to_ms, both included.
    std::vector<Press> presses(std::int64_t from_ms = 0, std::int64_t to_ms = INT64_MAX) const {
        std::vector<Press> out;
        platform::Point at{};
        for (const Line& l : lines) {
            if (l.kind != "input") continue;
            char button[16] = {};
            if (std::sscanf(l.text.c_str(), "move %d,%d", &at.x, &at.y) == 2) continue;
            if (std::sscanf(l.text.c_str(), "%15s down", button) == 1 && l.text.find(" down") != std::string::npos &&
                !startsWith(l.text, "key") && l.time_ms >= from_ms && l.time_ms <= to_ms)
                out.push_back({l.time_ms, button, {at.x - run.origin().x, at.y - run.origin().y}});
        }
        return out;
    }
    // The synthetic key presses, by name.
    std::vector<std::string> keys(std::int64_t from_ms = 0, std::int64_t to_ms = INT64_MAX) const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.kind == "input" && startsWith(l.text, "key down ") && l.time_ms >= from_ms && l.time_ms <= to_ms)
                out.push_back(l.text.substr(9));
        return out;
    }
};

struct Case {
    const char* name;  // scenarios/NAME.scn and expected/NAME.trace
    std::function<void(const Outcome&)> check;
};

const Case kCases[] = {
    {"relogon",
     [](const Outcome& o) {
         const std::int64_t start = o.firstTime("log", "[9:00] Logging you back on");
         const std::int64_t done = o.firstTime("log", "[9:00] Logged back on successfully");
         ASSERT_GT(start, 0);
         ASSERT_GT(done, start);
         // The free server's log-on button, then the two dialogs' close boxes.
         const std::vector<Press> during = o.presses(start, done);
         ASSERT_EQ(during.size(), 3u);
         EXPECT_EQ(during[0].at, (platform::Point{355, 280}));
         EXPECT_EQ(o.run.game().logonState(), "in");
         // Name and password typed as characters, masked: 6 + Enter, 7 + Enter,
         // then an Enter before the search for each dialog.
         std::vector<std::string> typed = o.keys(start, done);
         const std::vector<std::string> expected = {"*", "*", "*", "*", "*", "*", "Enter", "*", "*", "*", "*", "*",
                                                    "*", "*", "Enter", "Enter", "Enter"};
         EXPECT_EQ(typed, expected);
         EXPECT_NE(o.firstTime("game", "logged on"), -1);  // the game took both as typed
         // Neither secret ever shows in the log, the status line or the trace.
         for (const Line& l : o.lines) {
             EXPECT_EQ(l.text.find("Mi~ner"), std::string::npos) << l.text;
             EXPECT_EQ(l.text.find("p+{w}~d"), std::string::npos) << l.text;
         }
         // Mining goes on: the rock is clicked after the log-on, and later
         // checks find the player logged on.
         int rockClicks = 0;
         for (const Press& p : o.presses())
             if (p.time_ms > done && p.at == platform::Point{310, 208}) ++rockClicks;
         EXPECT_GE(rockClicks, 5);
         EXPECT_EQ(o.texts("log").back(), "[9:00] Action stopped");
     }},
    {"relogon_hold",
     [](const Outcome& o) {
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, o.firstTime("log", "[9:00] Logging you back on"));
         // The name and its Enter went out before the hold, nothing after it,
         // although the button was let go before the password was due.
         EXPECT_EQ(o.keys(0, held).size(), 7u);
         for (const Line& l : o.lines) EXPECT_FALSE(l.kind == "input" && l.time_ms >= held) << l.time_ms << " " << l.text;
         EXPECT_EQ(o.run.game().logonState(), "password");  // the game still waits for the password
         EXPECT_EQ(o.firstTime("log", "[9:00] Logged back on successfully"), -1);
         EXPECT_EQ(o.texts("log").back(), "[9:00] Action stopped");
         EXPECT_FALSE(Rune->Timer1.enabled());
     }},
    {"relogon_pay",
     [](const Outcome& o) {
         const std::vector<Press> p = o.presses();
         ASSERT_EQ(p.size(), 2u);
         EXPECT_EQ(p[0].at, (platform::Point{260, 290}));  // the pay server's button
         EXPECT_EQ(o.run.game().logonState(), "in");
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"ReLogon check: was logged off"}));
         EXPECT_EQ(o.texts("log").back(), "[9:00] Logged back on successfully");
         EXPECT_EQ(relogonref, 0.0);
     }},
    {"relogon_member",
     [](const Outcome& o) {
         // The log-on button, the welcome dialog's close box, the notice's.
         const std::vector<Press> p = o.presses();
         ASSERT_EQ(p.size(), 3u);
         EXPECT_EQ(p[0].at, (platform::Point{355, 280}));
         const std::int64_t welcomeClosed = o.firstTime("game", "closes clicktoclose");
         const std::int64_t noticeClosed = o.firstTime("game", "closes members");
         ASSERT_GT(welcomeClosed, 0);
         ASSERT_GT(noticeClosed, welcomeClosed);
         EXPECT_EQ(p[2].time_ms, noticeClosed);
         // Enter before the welcome dialog's search, none from then on.
         EXPECT_EQ(o.keys(o.firstTime("input", "left down") + 1, welcomeClosed).back(), "Enter");
         EXPECT_TRUE(o.keys(welcomeClosed, INT64_MAX).empty());
         EXPECT_EQ(o.run.game().logonState(), "in");
         EXPECT_EQ(o.texts("log").back(), "[9:00] Logged back on successfully");
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"ReLogon check: was logged off"}));
     }},
    {"relogon_abandon",
     [](const Outcome& o) {
         // Enter again and again while no dialog comes, none once the button is held.
         int enters = 0;
         for (const platform::InputEvent& e : o.run.desktop().syntheticEvents()) {
             EXPECT_LE(e.time_ms, 6000);
             if (e.kind == platform::InputEvent::Kind::KeyDown && e.key == platform::key::Enter && e.time_ms > 5000)
                 ++enters;
         }
         EXPECT_GT(enters, 10);
         EXPECT_EQ(o.texts("log"), (std::vector<std::string>{"[9:00] Logging you back on"}));
         EXPECT_EQ(o.texts("status").back(), "Logging you back on..");
         EXPECT_EQ(o.firstTime("note", "ReLogon check: was logged off"), 6000);
         EXPECT_TRUE(Rune->Timer1.enabled());
     }},
    {"minutetimer",
     [](const Outcome& o) {
         const std::int64_t start = o.firstTime("log", "[9:00] Starting minute timer");
         const std::int64_t done = o.firstTime("log", "[9:00] Minute Timer Completed");
         ASSERT_GT(start, 0);
         std::vector<Press> presses = o.presses();
         std::vector<Press> during;
         std::int64_t lastBefore = 0;
         for (const Press& p : presses) {
             if (p.time_ms > start && p.time_ms < done) during.push_back(p);
             if (p.time_ms < start) lastBefore = p.time_ms;
         }
         // k = 2: 3 s, the spot, 3 s, 200 ms on the rock, the rock, 2 s.
         ASSERT_EQ(during.size(), 2u);
         EXPECT_EQ(during[0].at, (platform::Point{65, 255}));
         EXPECT_EQ(during[0].time_ms, start + 3000 + 200);
         EXPECT_EQ(during[1].at, (platform::Point{310, 208}));
         EXPECT_EQ(during[1].time_ms, during[0].time_ms + 100 + 3000 + 200 + 200);
         EXPECT_EQ(done, during[1].time_ms + 100 + 2000);
         // Due 10 s after the first step: the step before it was still early.
         const std::int64_t firstStep = presses.front().time_ms - 200;
         EXPECT_GE(start - firstStep, 10000);
         EXPECT_LT(lastBefore - 200 - firstStep, 10000);
     }},
    {"minutetimer_stop",
     [](const Outcome& o) {
         const std::int64_t start = o.firstTime("log", "[9:00] Starting minute timer");
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(start, 0);
         ASSERT_GT(held, start);
         // Only the spot is clicked; from the stop on the cursor stays where it is.
         const std::vector<Press> during = o.presses(start + 1);
         ASSERT_EQ(during.size(), 1u);
         EXPECT_EQ(during[0].at, (platform::Point{65, 255}));
         for (const Line& l : o.lines) EXPECT_FALSE(l.kind == "input" && l.time_ms >= held) << l.time_ms << " " << l.text;
         EXPECT_EQ(o.firstTime("log", "[9:00] Minute Timer Completed"), -1);
         // Stopped at once: no pause on the rock and no wait after its click.
         EXPECT_EQ(o.firstTime("log", "[9:00] Action stopped"), held);
         EXPECT_EQ(o.texts("log").back(), "[9:00] Action stopped");
     }},
    {"minutetimer_stopfirst",
     [](const Outcome& o) {
         const std::int64_t start = o.firstTime("log", "[9:00] Starting minute timer");
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(start, 0);
         ASSERT_GT(held, start);
         // The first wait ends at the hold: the spot is not clicked, nothing follows.
         EXPECT_TRUE(o.presses(start + 1).empty());
         for (const Line& l : o.lines) EXPECT_FALSE(l.kind == "input" && l.time_ms >= held) << l.time_ms << " " << l.text;
         EXPECT_EQ(o.firstTime("log", "[9:00] Action stopped"), held);
         EXPECT_EQ(o.firstTime("log", "[9:00] Minute Timer Completed"), -1);
     }},
    {"minutetimer_rotate",
     [](const Outcome& o) {
         int actions = 0;
         for (std::size_t i = 0; i < o.lines.size(); ++i) {
             if (o.lines[i].kind != "status" || o.lines[i].text != "Minute timer is active..") continue;
             ++actions;
             // Its click lies inside the fixed area, then one or two presses of one arrow.
             platform::Point at{};
             std::size_t j = i;
             while (++j < o.lines.size() && o.lines[j].text != "left down")
                 std::sscanf(o.lines[j].text.c_str(), "move %d,%d", &at.x, &at.y);
             ASSERT_LT(j, o.lines.size());
             const platform::Point view{at.x - o.run.origin().x, at.y - o.run.origin().y};
             EXPECT_TRUE(view.x >= 225 && view.x <= 284 && view.y >= 135 && view.y <= 184) << view.x << "," << view.y;
             const std::vector<std::string> arrows = o.keys(o.lines[j].time_ms, o.lines[j].time_ms + 100);
             ASSERT_TRUE(arrows.size() == 1 || arrows.size() == 2);
             for (const std::string& k : arrows) EXPECT_TRUE(k == arrows[0] && (k == "Left" || k == "Right")) << k;
         }
         EXPECT_EQ(actions, 2);
     }},
    {"minutetimer_rotateonly",
     [](const Outcome& o) {
         EXPECT_TRUE(o.presses().empty());
         const std::vector<std::string> keys = o.keys();
         EXPECT_GE(keys.size(), 2u);
         for (const std::string& k : keys) EXPECT_TRUE(k == "Left" || k == "Right") << k;
     }},
    {"autosell",
     [](const Outcome& o) {
         EXPECT_EQ(o.run.game().chatSent(),
                   (std::vector<std::string>{"@dre@Coal 50% off!", "@dre@{Iron} + ore~", "@dre@Coal 50% off!"}));
         // The first line 5 s after the start, the next 1 s later, the next
         // round 2 s after the last line's second.
         std::vector<std::int64_t> enters;
         for (const Line& l : o.lines)
             if (l.text == "key down Enter") enters.push_back(l.time_ms);
         EXPECT_EQ(enters, (std::vector<std::int64_t>{5000, 6000, 9000}));
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"AutoSell status: Stopped autoselling"}));
         EXPECT_EQ(o.firstTime("note", "AutoSell status: Stopped autoselling"), 10000);
     }},
    {"autosell_checks",
     [](const Outcome& o) {
         EXPECT_EQ(o.texts("dialog"),
                   (std::vector<std::string>{"title Grindolet", "message You have not entered a message yet!",
                                             "title Grindolet",
                                             "message You have not selected a colour, please click on a colour on the left"}));
         const std::string thanks =
             "@gre@You've been given a Almsfair donation! Please sign our website's guestbook at " + giveawaysite + "!";
         // The game's chat takes 80 characters; every one was typed.
         EXPECT_EQ(o.run.game().chatSent(),
                   (std::vector<std::string>{"@gre@Almsfair - Giving away free money!", thanks.substr(0, 80)}));
         EXPECT_EQ(o.keys(5000, 5000).size(), thanks.size() + 1);
         EXPECT_EQ(o.firstTime("game", "chat [gre] Almsfair - Giving away free money!"), 2000);
     }},
    {"autosell_ownwindow",
     [](const Outcome& o) {
         // Nothing went out while the program's window had the keyboard, nor after the hold.
         EXPECT_TRUE(o.keys(0, 11999).empty());
         EXPECT_EQ(o.inputAfter(16000), 0);
         EXPECT_EQ(o.run.game().chatSent(),
                   (std::vector<std::string>{"@dre@Coal for sale", "@dre@Iron too", "@dre@Coal for sale"}));
         std::vector<std::int64_t> enters;
         for (const Line& l : o.lines)
             if (l.text == "key down Enter") enters.push_back(l.time_ms);
         EXPECT_EQ(enters, (std::vector<std::int64_t>{12000, 13000, 16000}));
         // The second press returned at once, the first once the hold was seen.
         const std::string waiting = "Click into the game to go on typing (hold down the right mouse button to stop)";
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"press autosell returns, AutoSell status: " + waiting,
                                                              "press autosell returns, AutoSell status: Stopped autoselling"}));
         EXPECT_EQ(o.firstTime("note", "press autosell returns, AutoSell status: " + waiting), 8000);
         EXPECT_EQ(o.firstTime("note", "press autosell returns, AutoSell status: Stopped autoselling"), 17000);
         EXPECT_EQ(o.count("user", "space presses the button"), 0);
     }},
    {"giveaway_ownwindow",
     [](const Outcome& o) {
         const std::string thanks =
             "@gre@You've been given a Almsfair donation! Please sign our website's guestbook at " + giveawaysite + "!";
         EXPECT_TRUE(o.keys(0, 5999).empty());
         EXPECT_EQ(o.run.game().chatSent(), (std::vector<std::string>{thanks.substr(0, 80)}));
         EXPECT_EQ(o.keys().size(), thanks.size() + 1);
         EXPECT_EQ(o.firstTime("game", "chat [gre] " + thanks.substr(5, 75)), 7000);
         EXPECT_EQ(o.texts("dialog"),
                   (std::vector<std::string>{"title Grindolet",
                                             "message Nothing was typed: Grindolet's own window had the keyboard. "
                                             "Press the button again and click into the game's chat within 2 seconds."}));
         EXPECT_EQ(o.of("dialog").front().time_ms, 3000);
         EXPECT_EQ(o.count("user", "space presses the button"), 0);
     }},
    {"giveaway_afterautosell",
     [](const Outcome& o) {
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"AutoSell status: Stopped autoselling"}));
         EXPECT_EQ(o.run.game().chatSent(),
                   (std::vector<std::string>{"@dre@Coal", "@gre@Almsfair - Giving away free money!"}));
     }},
    {"autocustom",
     [](const Outcome& o) {
         const std::vector<std::string> notes = o.texts("note");
         ASSERT_EQ(notes.size(), 2u);
         EXPECT_EQ(notes[0],
                   "custom steps: [Left X:40, Y:40] [Right X:40, Y:40] [Left X:60, Y:50] [Left X:80, Y:50] [Left X:81, Y:50]");
         EXPECT_EQ(notes[1], "custom steps: [Left X:40, Y:40] [Right X:40, Y:40] [Left X:60, Y:50] [Left X:81, Y:50]");
         // Played in order and round again, until F12.
         std::vector<std::string> played;
         for (const Press& p : o.presses())
             played.push_back(p.button + "@" + std::to_string(p.at.x + o.run.origin().x) + "," +
                              std::to_string(p.at.y + o.run.origin().y));
         EXPECT_EQ(played, (std::vector<std::string>{"left@40,40", "right@40,40", "left@60,50", "left@81,50",
                                                     "left@40,40"}));
         const std::vector<Press> p = o.presses();
         EXPECT_EQ(p[1].time_ms - p[0].time_ms, 100 + 300 + 500);  // held 100 ms, speed 8: 300 ms, then 500 ms
         for (const Press& press : p) EXPECT_LT(press.time_ms, 9000);
     }},
    {"superclick",
     [](const Outcome& o) {
         auto burstsBetween = [&o](std::int64_t from, std::int64_t to) {
             int downs = 0;
             for (const Press& p : o.presses())
                 if (p.time_ms >= from && p.time_ms < to && p.button == "left") ++downs;
             return downs / 2;  // two presses per burst
         };
         EXPECT_EQ(burstsBetween(1050, 2050), 5);  // a second of middle button
         EXPECT_EQ(burstsBetween(2050, 4000), 0);  // the primary button alone
         EXPECT_EQ(burstsBetween(4050, 4500), 2);  // with Shift
         // Each burst's last press is let go once the buttons are.
         EXPECT_EQ(o.firstTime("input", "left up"), 1200);
         EXPECT_FALSE(o.run.desktop().buttonHeld(platform::MouseButton::Left));
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LongRunScenario : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_P(LongRunScenario, TraceAndBehaviour) {
    const Case& c = GetParam();
    const std::string base = GRINDOLET_LONGRUN_SCENARIOS;
    auto run = sim::ScenarioRun::fromFile(base + "/scenarios/" + c.name + ".scn");
    sim::expectReviewedTrace(run->run(), base + "/expected/" + c.name + ".trace");
    c.check(Outcome{{*run, run->trace().lines()}});
}

INSTANTIATE_TEST_SUITE_P(LongRuns, LongRunScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
