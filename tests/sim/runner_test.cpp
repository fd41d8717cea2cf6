// The scenario runner drives the real engine's primitives against the
// simulated game and reports exactly what happened, when.
#include <QPushButton>
#include <gtest/gtest.h>


#include "engine/runeunit.h"
#include "platform/platform.h"
#include "sim/actions.h"
#include "sim/game.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"

namespace {

const std::string kScenarios = GRINDOLET_SIM_SCENARIOS;

struct TraceCase {
    const char* name;
    std::string scenario;
    const char* expected;
};
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class RunnerTraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(RunnerTraceTest, TraceIsExact) {
    sim::ScenarioRun run(GetParam().scenario);
    EXPECT_EQ(run.run(), GetParam().expected);
}

// Clicks, waits, and a secondary button held from 4 s: the interruptible wait
// ends on the press, the loop ends at its next test.
const char* const kPrimitivesTrace =
    "     0 status Clicking the rock\n"
    "     0 move 447,299\n"
    "   200 left down\n"
    "   300 left up\n"
    "   800 log [9:00] First click done\n"
    "   800 move 237,191\n"
    "  1000 left down\n"
    "  1100 left up\n"
    "  3100 move 237,191\n"
    "  3300 left down\n"
    "  3400 left up\n"
    "  4000 user right down\n"
    "  4000 note ButtonIsDown secondary = yes\n"
    "  4000 status Stopped\n"
    "  6000 user right up\n";

// The same with the user's buttons swapped: the program clicks with the
// physical right button, the user's secondary button is the physical left.
const char* const kSwappedTrace =
    "     0 status Clicking the rock\n"
    "     0 move 447,299\n"
    "   200 right down\n"
    "   300 right up\n"
    "   800 log [9:00] First click done\n"
    "   800 move 237,191\n"
    "  1000 right down\n"
    "  1100 right up\n"
    "  3100 move 237,191\n"
    "  3300 right down\n"
    "  3400 right up\n"
    "  4000 user left down\n"
    "  4000 note ButtonIsDown secondary = yes\n"
    "  4000 status Stopped\n"
    "  6000 user left up\n";

// The user answers a prompt by clicking the rock; the game gives ore after
// each click until the rock is exhausted, and brings it back later; F12
// tapped between two looks is still seen; the log-off is the game's own.
const char* const kPromptScenario = R"(
origin 200,150
object rock rock 300,200 20x16 96,80,60 hover "text:Mine Rock" time 1500 uses 2 respawn 5000 exhausted 90,90,90
trace input user log status note game
do status "Click on the rock"
do waitclick
do status Mining
do mouseclick rock
do waitms 2000
do mouseclick rock
do waitms 2000
do readcolour rock
do pausekeypressed
do pausekeypressed
user when status "Click on the rock" after 300 click rock
user at 5000 tap F12
at 5500 logoff
end 9000
)";
const char* const kPromptTrace =
    "     0 status Click on the rock\n"
    "   300 user move 510,358\n"
    "   350 user left down\n"
    "   450 user left up\n"
    "   650 note waitclick at 510,358\n"
    "   650 status Mining\n"
    "   650 move 510,358\n"
    "   850 left down\n"
    "   950 left up\n"
    "  1850 game gives tin\n"
    "  2350 game gives tin\n"
    "  2350 game rock exhausted\n"
    "  2950 move 510,358\n"
    "  3150 left down\n"
    "  3250 left up\n"
    "  5000 user key down F12\n"
    "  5040 user key up F12\n"
    "  5250 note readcolour 510,358 = 90,90,90\n"
    "  5250 note pausekeypressed = yes\n"
    "  5250 note pausekeypressed = no\n"
    "  5500 game logged off\n"
    "  7350 game rock back\n";

// The same prompt with the user's buttons swapped: the user's click is the
// physical right button, and so are the program's clicks.
const char* const kSwappedPromptTrace =
    "     0 status Click on the rock\n"
    "   300 user move 510,358\n"
    "   350 user right down\n"
    "   450 user right up\n"
    "   650 note waitclick at 510,358\n"
    "   650 status Mining\n"
    "   650 move 510,358\n"
    "   850 right down\n"
    "   950 right up\n"
    "  1850 game gives tin\n"
    "  2350 game gives tin\n"
    "  2350 game rock exhausted\n"
    "  2950 move 510,358\n"
    "  3150 right down\n"
    "  3250 right up\n"
    "  5000 user key down F12\n"
    "  5040 user key up F12\n"
    "  5250 note readcolour 510,358 = 90,90,90\n"
    "  5250 note pausekeypressed = yes\n"
    "  5250 note pausekeypressed = no\n"
    "  5500 game logged off\n"
    "  7350 game rock back\n";

// What the main window shows, each change in order with its time, from the
// very first message on: status texts, the Start button's caption, the caption.
const bool kWindowActions = [] {
    sim::ActionRegistry::actions().add("button", {"button TEXT", 1, 1, [](sim::ActionContext& c, const sim::Args& a) {
                                                      c.rune.Markbutton->setText(QString::fromStdString(a[0]));
                                                  }});
    sim::ActionRegistry::actions().add("caption", {"caption TEXT", 1, 1, [](sim::ActionContext& c, const sim::Args& a) {
                                                       c.rune.setWindowTitle(QString::fromStdString(a[0]));
                                                   }});
    return true;
}();
const char* const kWindowScenario = R"(
do status A
do status B
do button Stop
do button Start
do caption "Grindolet at work"
do status C
do waitms 100
do status D
end 200
)";
const char* const kWindowTrace =
    "     0 status A\n"
    "     0 status B\n"
    "     0 window button Stop\n"
    "     0 window button Start\n"
    "     0 window caption Grindolet at work\n"
    "     0 status C\n"
    "   100 status D\n";

INSTANTIATE_TEST_SUITE_P(Scenarios, RunnerTraceTest,
                         ::testing::Values(TraceCase{"primitives", sim::readTextFile(kScenarios + "/primitives.scn"), kPrimitivesTrace},
                                           TraceCase{"swapped", "user swapped\n" + sim::readTextFile(kScenarios + "/primitives.scn"),
                                                     kSwappedTrace},
                                           TraceCase{"prompt", kPromptScenario, kPromptTrace},
                                           TraceCase{"prompt_swapped", std::string("user swapped\n") + kPromptScenario,
                                                     kSwappedPromptTrace},
                                           TraceCase{"window", kWindowScenario, kWindowTrace}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunnerTest, GameStateAfterTheRun) {
    sim::ScenarioRun run(kPromptScenario);
    run.run();
    EXPECT_EQ(run.game().countItem("tin"), 2);
    EXPECT_FALSE(run.game().loggedIn());
    // The platform stays the run's virtual desktop until the run is gone.
    EXPECT_EQ(platform::current().name(), "virtual");
}

TEST(RunnerTest, LogLinesThatGrowAreTraced) {
    sim::ScenarioRun run(
        "do log \"Double checking\"\n"
        "do waitms 100\n"
        "do log \"Double checking\"\n"
        "do log Done\n"
        "end 500\n");
    EXPECT_EQ(run.run(),
              "     0 log [9:00] Double checking\n"
              "   100 log~ [9:00] Double checking.\n"
              "   100 log [9:00] Done\n");
}

TEST(RunnerTest, FaultsInTheFileNameTheirLine) {
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {"end 100\ndo fly\n", "line 2: unknown action fly"},
        {"do waitms\nend 100\n", "line 1: use: do waitms MS"},
        {"origin 0,0\nend 100\n", "line 1: the game origin is never 0,0"},
        {"repeat 3\ndo waitms 10\nend 100\n", "line 1: this repeat has no loop"},
        {"do waitms 10\n", "the scenario has no end time (end TIME_MS)"},
        {"object r rock 1,1 5x5 300,0,0\nend 10\n", "line 1: not a colour R,G,B: 300,0,0"},
        {"user at 10 click nowhere\nend 100\n", "line 1: unknown point nowhere"},
        {"setting volume 11\nend 100\n", "line 1: unknown setting volume"},
        {"at 10 move ghost 1,1\nend 100\n", "line 1: at: unknown object in move"},
        {"say \"open\nend 10\n", "line 1: a quote is not closed"},
    };
    for (const Bad& c : cases) {
        try {
            sim::ScenarioRun run(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const sim::ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(RunnerTest, AProgramPointThatIsUnknownFailsWithItsLine) {
    sim::ScenarioRun run("origin 10,10\ndo waitms 5\ndo mouseclick ghost\nend 100\n");
    try {
        run.run();
        ADD_FAILURE() << "ran";
    } catch (const sim::ScenarioError& e) {
        EXPECT_EQ(std::string(e.what()), "line 3: unknown point ghost");
    }
}

}  // namespace

namespace {

TEST(RunnerTest, TheUserLogsBackOnAfterTheGameLoggedOff) {
    auto run = sim::ScenarioRun::fromFile(kScenarios + "/logon.scn");
    const std::string trace = run->run();
    EXPECT_TRUE(run->game().loggedIn());
    EXPECT_EQ(run->game().typedUser(), "Miner");
    for (const char* line : {"  2000 game logged off\n", "  3050 game log-on button\n", "  5500 game logged on\n",
                             "  6550 game closes clicktoclose\n", "  7550 game closes Activatein14days\n",
                             "  7550 game in the game\n", "  4000 user key down M\n", "  5540 user key up Enter\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    // The inventory and stats outlive the log-off.
    EXPECT_EQ(run->game().countItem("tin"), 1);
}

}  // namespace

namespace {

// A program loop for the runner's watch: reads a pixel a round, letting the
// clock move a millisecond between reads unless "still", and looks at the
// application's end unless "deaf" (then it never ends by itself).
void registerLoopAction() {
    sim::ActionRegistry::actions().add(
        "test-readloop", {"test-readloop still|moving deaf|ending", 2, 2, [](sim::ActionContext& c, const sim::Args& a) {
                              const bool still = a[0] == "still";
                              const bool deaf = a[1] == "deaf";
                              platform::Clock& clock = platform::clock();
                              while (deaf || !clock.applicationEnding()) {
                                  c.rune.readcolour(c.origin.x + 5, c.origin.y + 5);
                                  if (!still) clock.idle(1);
                              }
                              // A few looks more on the way out, as a program unwinding does.
                              for (int i = 0; i < 100; ++i) c.rune.readcolour(c.origin.x + 5, c.origin.y + 5);
                          }});
}

TEST(RunnerTest, TheWatchFailsARunThatDoesNotEndInsteadOfHanging) {
    registerLoopAction();
    const struct {
        const char* loop;
        bool ends;
    } cases[] = {
        {"moving ending", true},   // ends at the close
        {"moving deaf", false},    // goes on reading after the close
        {"still ending", false},   // reads with the clock standing still: the close never comes
    };
    for (const auto& c : cases) {
        sim::ScenarioRun run(std::string("user at 2000 close\ndo test-readloop ") + c.loop + "\nend 5000\n");
        bool ended = true;
        try {
            run.run();
        } catch (const sim::RunDidNotEnd&) {
            ended = false;
        }
        EXPECT_EQ(ended, c.ends) << c.loop;
        // The watch looks only while the run goes on: reading afterwards is free.
        for (int i = 0; i < 30000; ++i) run.desktop().readPixel(1, 1);
    }
}

}  // namespace
