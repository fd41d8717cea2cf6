// Start and the task loop on the virtual desktop: locating the game, the
// prompts, the steps with their waits, stop, pause and resume.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <functional>
#include <map>

#include "engine/appletlocator.h"
#include "engine/webbrowser.h"
#include "engine_fixture.h"
#include "services/screenshotunit.h"

namespace {

using platform::MouseButton;

constexpr platform::Rect kBrowser{100, 50, 900, 700};
constexpr platform::Rect kGameView{200, 150, 200 + kGameWidth, 150 + kGameHeight};

class TaskTest : public EngineTest {
protected:
    TRune& start(int m) {
        TRune& r = rune ? *rune : makeRune();
        const QSignalBlocker quiet(r.ChoiceBox);
        r.ChoiceBox->setCurrentIndex(m);
        return r;
    }
    // AutoPickup with the embedded game page shown beside the tabs and the
    // main window on screen.
    TRune& startWithTheGamePageShown() {
        TRune& r = start(mode::AutoPickup);
        gamex = gamey = 10;
        r.resize(r.width() + 300, 400);
        r.web->setGeometry(r.PageControl1->x() + r.PageControl1->width(), 0, 300, 300);
        r.web->show();
        webactive = true;
        r.show();
        r.move(300, 100);
        return r;
    }
    void addGameWindow(const platform::Rect& view = kGameView) {
        const auto browser = desktop->addWindow(0, "RuneScape - by Jagex Limited", kBrowser);
        desktop->addWindow(browser, "", view);
    }
    // The status line each time the user clicks (the prompt being answered).
    void clickAnswering(std::int64_t t, int x, int y) {
        desktop->at(t, [this] { prompts.push_back(status()); });
        userClickAt(t, x, y);
    }
    // A stand-in for a mode's own step: clicks the current target.
    void clickTargetStep(int m) {
        standins.modesteps[static_cast<std::size_t>(m)] = [this] {
            ++steps;
            const TTarget& t = targets[static_cast<std::size_t>(std::max(currenttarget, 0))];
            rune->mouseclick(t.X, t.Y);
            return StepEnd::Done;
        };
    }
    std::size_t clicksAfter(std::int64_t t) const {
        std::size_t n = 0;
        for (std::int64_t c : clickTimes())
            if (c >= t) ++n;
        return n;
    }

    std::vector<std::string> prompts;
    int steps = 0;
};

TEST_F(TaskTest, StartLocatesRecordsLoopsAndStopsOnTheSecondaryButton) {
    addGameWindow();
    links.usebankrun = [] { return true; };  // mining positions with the bank run on
    clickTargetStep(mode::Rockpick);
    desktop->fill({400, 300, 401, 301}, platform::rgb(90, 80, 70));
    TRune& r = start(mode::Rockpick);
    clickAnswering(500, 400, 300);
    r.MarkbuttonClick();

    EXPECT_EQ(gamex, kGameView.left);
    EXPECT_EQ(gamey, kGameView.top);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Click on the rock"}));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].X, 400);
    EXPECT_EQ(targets[0].Y, 300);
    EXPECT_EQ(targets[0].Kind, "ROCK");
    EXPECT_EQ(targets[0].Colour, platform::rgb(90, 80, 70));
    EXPECT_EQ(clicksleft, 20);
    EXPECT_EQ(status(), kStandardStopText);
    EXPECT_TRUE(r.Timer1.enabled());
    EXPECT_EQ(r.Timer1.interval(), 2000);
    const std::int64_t armed = desktop->nowMs();
    EXPECT_TRUE(clickTimes().empty());

    userHoldSecondaryAt(armed + 9000, 3000);
    desktop->runUntil(armed + 20000);

    // A step every 2.3 s: the click's move and hold, then the 2 s repeat delay.
    // The fourth click was being aimed when the button went down: not pressed.
    const std::vector<std::int64_t> clicks = clickTimes();
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0], armed + 2000 + 200);
    for (std::size_t i = 1; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], 2300);
    for (const platform::Point& p : clickPlaces()) EXPECT_EQ(p, (platform::Point{400, 300}));
    // From the hold on, nothing more.
    EXPECT_EQ(clicksAfter(armed + 9000), 0u);

    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_EQ(status(), "Press Start to begin.");
    EXPECT_EQ(r.Markbutton->text(), "Start");
    const std::vector<std::string> log = logTexts();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Mining begin");
    EXPECT_EQ(log.back(), "Action stopped");
    EXPECT_TRUE(r.windowTitle().startsWith("Grindolet running for 0:00:"));
    EXPECT_EQ(loopdepth, 0);
}

TEST_F(TaskTest, PlainClickingClicksInPlaceWithoutMovingTheCursor) {
    desktop->userMove(321, 123);
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(-1);  // 100 ms
    r.MarkbuttonClick();
    EXPECT_EQ(status(), "Hold down right mouse button to stop");
    userHoldSecondaryAt(3000, 200);
    desktop->runUntil(5000);
    const std::vector<std::int64_t> clicks = clickTimes();
    ASSERT_GE(clicks.size(), 4u);
    EXPECT_EQ(clicks[0], 2000);
    for (std::size_t i = 1; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], 200);  // hold + delay
    for (const platform::InputEvent& e : desktop->syntheticEvents()) EXPECT_NE(e.kind, platform::InputEvent::Kind::Move);
    for (const platform::Point& p : clickPlaces()) EXPECT_EQ(p, (platform::Point{321, 123}));
    EXPECT_EQ(logTexts().back(), "Action stopped");
}

// A task test whose stop never comes fails at once, saying how far past its
// time the task went, instead of clicking on until the test runner's time-out.
TEST_F(TaskTest, ATaskWhoseStopNeverComesFailsItsTestAtOnce) {
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(-1);
    r.MarkbuttonClick();
    std::string failure;
    try {
        desktop->runUntil(5000);
    } catch (const platform::RunDidNotEnd& e) {
        failure = e.what();
    }
    EXPECT_NE(failure.find("ms past the 5000 ms its test ran the clock to"), std::string::npos) << failure;
    EXPECT_LE(desktop->nowMs(), 5000 + testsupport::kTestWatch.pastAsked_ms + 1000);
    EXPECT_GT(clickTimes().size(), 100u);  // the task was clicking all along
}

TEST_F(TaskTest, OtherKindsJitterTheCursorByAtMostFivePixels) {
    gamex = gamey = 10;
    int moves = 0;
    standins.modesteps[mode::RandomMine] = [&] {
        const platform::Point p = platform::input().cursorPos();
        EXPECT_GE(p.x, 600 - 5 * (moves + 1));
        EXPECT_LE(p.x, 600 + 4 * (moves + 1));
        ++moves;
        return StepEnd::Done;
    };
    desktop->userMove(600, 400);
    TRune& r = start(mode::RandomMine);
    r.delay->setValue(1);
    r.MarkbuttonClick();
    userHoldSecondaryAt(12000, 1000);
    desktop->runUntil(14000);
    EXPECT_GE(moves, 5);
    int jitters = 0;
    platform::Point last{600, 400};
    for (const platform::InputEvent& e : desktop->syntheticEvents()) {
        if (e.kind != platform::InputEvent::Kind::Move) continue;
        EXPECT_LE(std::abs(e.x - last.x), 5);
        EXPECT_LE(std::abs(e.y - last.y), 5);
        last = {e.x, e.y};
        ++jitters;
    }
    EXPECT_EQ(jitters, moves);
}

TEST_F(TaskTest, PauseOnF12AndResumeOnF11) {
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(1);
    userTapKeyAt(1000, platform::key::F11);  // no task paused: nothing happens
    r.MarkbuttonClick();
    userTapKeyAt(4500, platform::key::F12);
    // Should the F11 from before the pause resume it, the task would run on
    // without end: the user then stops it, and the case fails at once.
    bool runningWhenPaused = false;
    desktop->at(11000, [&] {
        runningWhenPaused = r.Timer1.enabled();
        if (runningWhenPaused) desktop->userButton(MouseButton::Right, true);
    });
    desktop->at(11500, [&] { desktop->userButton(MouseButton::Right, false); });
    desktop->runUntil(12000);
    ASSERT_FALSE(runningWhenPaused) << "the F11 pressed before the pause resumed the task at once";
    EXPECT_EQ(status(), "Paused.. Press F11 to unpause");
    EXPECT_EQ(logTexts().back(), "Paused AutoAction");
    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_TRUE(r.pauseenabletimer.enabled());
    const std::size_t before = clickTimes().size();
    EXPECT_EQ(clickTimes().back(), 4200);  // the step under way when F12 came ends its delay first

    const TTargetList kept = targets;
    userTapKeyAt(20000, platform::key::F11);
    userHoldSecondaryAt(25000, 2000);
    desktop->runUntil(30000);
    const std::vector<std::int64_t> clicks = clickTimes();
    ASSERT_GT(clicks.size(), before);
    // The resume poll runs every 200 ms; the next step follows 2 s after it.
    EXPECT_GE(clicks[before], 22000);
    EXPECT_LE(clicks[before], 22200);
    EXPECT_EQ(targets.size(), kept.size());
    EXPECT_EQ(targets[0].Kind, kept[0].Kind);
    const std::vector<std::string> log = logTexts();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Resumed AutoAction"), 1);
    EXPECT_EQ(log.back(), "Action stopped");
    EXPECT_FALSE(r.pauseenabletimer.enabled());
}

// A pause taken inside a step (a long search looks for F12 as for the stop):
// the rest of that step sends nothing, the task is paused, not stopped, and
// F11 resumes it.
TEST_F(TaskTest, APauseTakenInsideAStepEndsThatStepsInput) {
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(1);
    standins.modesteps[mode::AutoClick] = [&] {
        ++steps;
        r.waitms(2000);
        r.shouldpause();
        r.mouseclick(0, 0);  // the rest of the step
        return StepEnd::Done;
    };
    r.MarkbuttonClick();
    userTapKeyAt(3000, platform::key::F12);
    desktop->runUntil(10000);
    EXPECT_TRUE(clickTimes().empty());
    EXPECT_EQ(status(), "Paused.. Press F11 to unpause");
    EXPECT_EQ(logTexts().back(), "Paused AutoAction");
    EXPECT_TRUE(r.pauseenabletimer.enabled());

    userTapKeyAt(10000, platform::key::F11);
    userHoldSecondaryAt(16000, 1000);
    desktop->runUntil(20000);
    const std::vector<std::int64_t> clicks = clickTimes();
    ASSERT_FALSE(clicks.empty());
    EXPECT_GE(clicks.front(), 14000);  // resumed: the next step waits its 2 s and clicks
    EXPECT_EQ(logTexts().back(), "Action stopped");
}

TEST_F(TaskTest, RepeatDelaysByKind) {
    // Position -2..10 of the repeat delay: milliseconds, two rocks' and smithing's seconds.
    const int ms[] = {0, 100, 500, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    const int tworocks[] = {0, 0, 1, 3, 5, 8, 11, 14, 16, 19, 22, 24, 27};
    const int smithing[] = {0, 0, 1, 2, 4, 5, 7, 9, 11, 13, 14, 16, 18};
    for (int position = -2; position <= 10; ++position) {
        SCOPED_TRACE(position);
        const std::size_t i = static_cast<std::size_t>(position + 2);
        const TRepeatWait other = repeatwait("CLICK", 1, position, 10);
        EXPECT_EQ(other.length_ms, ms[i]);
        EXPECT_FALSE(other.interruptible);
        const TRepeatWait fish = repeatwait("FISH", 1, 10, position);
        EXPECT_EQ(fish.length_ms, ms[i]);
        EXPECT_FALSE(fish.interruptible);
        const TRepeatWait rocks = repeatwait("ROCK", 2, position, 10);
        EXPECT_EQ(rocks.length_ms, tworocks[i] * 1000);
        EXPECT_TRUE(rocks.interruptible);
        const TRepeatWait smith = repeatwait("SMITHBAR", 5, position, 10);
        EXPECT_EQ(smith.length_ms, smithing[i] * 1000);
        EXPECT_TRUE(smith.interruptible);
        EXPECT_EQ(repeatwait("ROCK", 1, position, 10).length_ms, ms[i]);
        const TRepeatWait train = repeatwait("TRAIN", 1, position, -2);
        EXPECT_EQ(train.length_ms, 5000);
        EXPECT_TRUE(train.interruptible);
    }
    // Only the first five characters tell smithing.
    EXPECT_TRUE(repeatwait("SMITH", 1, 2, 2).interruptible);
    EXPECT_FALSE(repeatwait("SMIT", 1, 2, 2).interruptible);
    EXPECT_EQ(repeatwait("", 0, 3, 2).length_ms, 3000);
}

TEST_F(TaskTest, TheButtonCutsShortOnlyTheInterruptibleDelays) {
    struct Case {
        const char* name;
        int rocks;
        bool stops;  // a press of 1 s in the middle of the delay stops the task
    };
    for (const Case& c : {Case{"two rocks", 2, true}, Case{"one rock", 1, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        clickTargetStep(mode::Rockpick);
        gamex = gamey = 10;
        TRune& r = start(mode::Rockpick);
        r.numofrocks->setValue(c.rocks);
        r.delay->setValue(10);  // 10 s, or 27 s for two rocks
        if (c.rocks == 2) {
            userClickAt(100, 300, 300);
            userClickAt(1000, 310, 310);
            userClickAt(2000, 320, 320);
        } else {
            userClickAt(100, 300, 300);
        }
        r.MarkbuttonClick();
        const std::int64_t firstclick = desktop->nowMs() + 2000 + 200;
        bool running = false;
        bool runningjustafter = false;
        userHoldSecondaryAt(firstclick + 5000, 1000);
        desktop->at(firstclick + 5050, [&] { runningjustafter = r.Timer1.enabled(); });
        desktop->at(firstclick + 6000, [&] { running = r.Timer1.enabled(); });
        userHoldSecondaryAt(firstclick + 60000, 30000);  // ends the task in any case
        desktop->runUntil(firstclick + 6000);
        EXPECT_EQ(!running, c.stops);
        if (c.stops) {
            EXPECT_EQ(logTexts().back(), "Action stopped");
            EXPECT_EQ(loopdepth, 0);
            EXPECT_FALSE(runningjustafter);  // the delay ended at once
        }
        TearDown();
    }
}

TEST_F(TaskTest, ReLogonAndTheMinuteTimerFallDueOnTheirIntervals) {
    // Each step takes exactly one second; the repeat delay is 0. The intervals
    // count on the date and time, so they fall due alike across midnight.
    const struct {
        const char* what;
        double firststep;  // date and time of the first step
    } cases[] = {
        {"from noon", 46027.5},
        {"across midnight", 46028.0 - 60.0 / 86400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        desktop->setStartDate(c.firststep - 2.0 / 86400.0);
        gamex = gamey = 10;
        links.positionwindowplace = [] { return platform::Point{50, 50}; };
        std::vector<std::int64_t> relogons;
        std::vector<std::int64_t> minutes;
        standins.autologonscript = [&] {
            relogons.push_back(desktop->nowMs());
            relogonref = 0;
            return false;
        };
        standins.dominuteminder = [&] {
            minutes.push_back(desktop->nowMs());
            minuteref = 0;
        };
        standins.modesteps[mode::AutoWoodCut] = [&] {
            desktop->block(1000);
            platform::clock().handleAllMessages();
            return StepEnd::Done;
        };
        TRune& r = start(mode::AutoWoodCut);
        r.Autologbox->setChecked(true);
        r.minutetimercheck->setChecked(true);
        r.delay->setValue(-2);
        r.MarkbuttonClick();
        // Start's woodcutting flags with the kind of a one-rock mining task: the
        // loop runs the clicking kinds' minute timer itself (a searching kind's
        // runs inside its search).
        targets[0].setKind("ROCK");
        relogonmins = 2;
        relogonsecs = 0;
        minutemins = 2;
        minutesecs = 30;
        userHoldSecondaryAt(400000, 2000);
        desktop->runUntil(410000);
        // ReLogon: strictly after 2:00 from the first step; the minute timer: at 2:30 exactly.
        ASSERT_FALSE(relogons.empty());
        ASSERT_FALSE(minutes.empty());
        EXPECT_EQ(relogons[0], 2000 + 121000);
        EXPECT_EQ(minutes[0], 2000 + 150000);
        // Each action starts a new interval from the next check.
        ASSERT_GE(relogons.size(), 2u);
        EXPECT_EQ(relogons[1], relogons[0] + 1000 + 121000);
        TearDown();
    }
}

TEST_F(TaskTest, ReLogonSkipsTwoRockMiningUnlessTheSettingAllowsIt) {
    for (bool multirock : {false, true}) {
        SCOPED_TRACE(multirock);
        SetUp();
        int relogons = 0;
        links.relogonmultirock = [multirock] { return multirock; };
        standins.autologonscript = [&] {
            ++relogons;
            relogonref = 0;
            return false;
        };
        clickTargetStep(mode::Rockpick);
        // ReLogon makes Start locate the game, which shows the main window
        // again: the rocks are clicked in the game's window, in front of it.
        addGameWindow();
        TRune& r = start(mode::Rockpick);
        r.Autologbox->setChecked(true);
        r.numofrocks->setValue(2);
        r.delay->setValue(1);
        userClickAt(100, 300, 300);
        userClickAt(1000, 310, 310);
        userClickAt(2000, 320, 320);
        r.MarkbuttonClick();
        relogonsecs = 10;
        userHoldSecondaryAt(60000, 4000);
        desktop->runUntil(70000);
        EXPECT_EQ(relogons > 0, multirock);
        TearDown();
    }
}

TEST_F(TaskTest, OnceTheStopSignalIsSeenTheTaskClicksNoMore) {
    gamex = gamey = 10;
    standins.modesteps[mode::RandomMine] = [&] {
        ++steps;
        rune->waitseconds(0, 3, true);  // the user's press cuts this short ...
        rune->mouseclick(0, 0);         // ... and this click must not follow
        return StepEnd::Done;
    };
    TRune& r = start(mode::RandomMine);
    r.MarkbuttonClick();
    userHoldSecondaryAt(3000, 150);  // released long before the next test
    desktop->runUntil(20000);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(clickTimes().empty());
    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_EQ(logTexts().back(), "Action stopped");
    // A new Start clicks again.
    r.MarkbuttonClick();
    userHoldSecondaryAt(40000, 4000);
    desktop->runUntil(50000);
    EXPECT_FALSE(clickTimes().empty());
}

TEST_F(TaskTest, StartDuringARunningStepDoesNotNestASecondChain) {
    gamex = gamey = 10;
    int deepest = 0;
    std::vector<std::int64_t> stepTimes;
    standins.modesteps[mode::RandomMine] = [&] {
        deepest = std::max(deepest, loopdepth);
        stepTimes.push_back(desktop->nowMs());
        return StepEnd::Done;
    };
    TRune& r = start(mode::RandomMine);
    r.delay->setValue(5);
    r.MarkbuttonClick();
    desktop->at(3000, [&] { r.MarkbuttonClick(); });  // pressed again during the delay
    userHoldSecondaryAt(15500, 5000);
    desktop->runUntil(21000);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(stepTimes, (std::vector<std::int64_t>{2000, 7000, 12000}));
}

TEST_F(TaskTest, StartWithNoModeArmsTheLoopButNeverClicks) {
    TRune& r = start(mode::None);
    r.MarkbuttonClick();
    EXPECT_TRUE(r.Timer1.enabled());
    userHoldSecondaryAt(9000, 3000);
    desktop->runUntil(15000);
    for (const platform::InputEvent& e : desktop->syntheticEvents())
        EXPECT_EQ(e.kind, platform::InputEvent::Kind::Move);
    EXPECT_EQ(logTexts().back(), "Action stopped");
}

TEST_F(TaskTest, ClosingTheWindowDuringAWaitUnwindsTheTaskAndSaves) {
    int saves = 0;
    links.savesetup = [&] { ++saves; };
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(10);
    r.MarkbuttonClick();
    r.show();
    desktop->at(5000, [&] { r.close(); });
    desktop->runUntil(30000);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loopdepth, 0);
    EXPECT_EQ(clickTimes(), (std::vector<std::int64_t>{2000}));
    EXPECT_EQ(logTexts().back(), "Action stopped");
    EXPECT_LT(desktop->nowMs(), 30001);
}

TEST_F(TaskTest, PositioningAtStartByMode) {
    // Positioning needed (the positioning window at its starting place); the
    // origin already set, so only the mode's rule decides.
    struct Case {
        int m;
        bool positions;
    };
    const Case cases[] = {
        {mode::Rockpick, false}, {mode::AutoCook, true},  {mode::AutoSmelt, true},  {mode::AutoFish, false},
        {mode::AutoClaySoften, true}, {mode::AutoCraft, true}, {mode::AutoSmith, true}, {mode::AutoTrain, true},
        {mode::AutoCustom, false}, {mode::BoneCollector, true}, {mode::AutoWoodCut, true}, {mode::AutoClick, false},
        {mode::AutoPickup, false}, {mode::RandomMine, false}, {mode::AutoThief, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kModeNames[c.m]);
        SetUp();
        addGameWindow();
        gamex = gamey = 7;
        TRune& r = start(c.m);
        for (int i = 0; i < 4; ++i) userClickAt(100 + 1000 * i, 300, 300);
        r.MarkbuttonClick();
        EXPECT_EQ(gamex == kGameView.left, c.positions);
        TearDown();
    }
}

TEST_F(TaskTest, MiningPositionsOnlyWithReLogonStayTherePlusOrTheBankRun) {
    enum Option { None, ReLogon, StayTherePlus, BankRun, StayThereOnly };
    for (Option o : {None, ReLogon, StayTherePlus, BankRun, StayThereOnly}) {
        SCOPED_TRACE(o);
        SetUp();
        addGameWindow();
        gamex = gamey = 7;
        if (o == StayTherePlus) links.staythereadvanced = [] { return true; };
        if (o == StayThereOnly) links.staytherecheck = [] { return true; };
        if (o == BankRun) links.usebankrun = [] { return true; };
        TRune& r = start(mode::Rockpick);
        r.Autologbox->setChecked(o == ReLogon);
        userClickAt(100, 300, 300);
        r.MarkbuttonClick();
        EXPECT_EQ(gamex == kGameView.left, o != None && o != StayThereOnly);
        EXPECT_EQ(staythereactive, o == StayTherePlus || o == StayThereOnly);
        EXPECT_EQ(relogonactive, o == ReLogon);
        TearDown();
    }
}

TEST_F(TaskTest, ModesThatWorkFromTheGameOriginLocateItWhenItIsUnset) {
    for (int m : {mode::AutoPickup, mode::RandomMine, mode::AutoThief}) {
        SCOPED_TRACE(kModeNames[m]);
        SetUp();
        addGameWindow();
        links.positionwindowplace = [] { return platform::Point{60, 60}; };  // placed by hand earlier
        TRune& r = start(m);
        userClickAt(1000, 300, 300);
        r.MarkbuttonClick();
        EXPECT_EQ(gamex, kGameView.left);
        TearDown();
    }
    // Plain clicking needs no origin.
    SetUp();
    addGameWindow();
    TRune& r = start(mode::AutoClick);
    r.MarkbuttonClick();
    EXPECT_EQ(gamex, 0);
}

TEST_F(TaskTest, WithoutAGameViewTheUserPlacesThePositioningWindow) {
    // A game view whose left edge is 0 counts as not found.
    addGameWindow({0, 150, kGameWidth, 150 + kGameHeight});
    int modal = 0;
    links.positionwindowmodal = [&] {
        ++modal;
        EXPECT_TRUE(rune->isHidden());
        return platform::Point{333, 222};
    };
    TRune& r = makeRune();
    r.show();
    r.positionbuttonClick(&r);
    EXPECT_EQ(modal, 1);
    EXPECT_EQ(gamex, 333);
    EXPECT_EQ(gamey, 222);
    EXPECT_EQ(status(), "RuneScrape position updated.");
    EXPECT_FALSE(r.isHidden());
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].text,
              "The Grindolet couldn't find RuneScrape on the screen.\n"
              "Please do this manually by dragging the window into position over RuneScrape and closing it.");
}

// Positioning ends with the main window shown, whoever asked for it, except
// the forms that show it themselves when they are done.
TEST_F(TaskTest, PositioningShowsTheMainWindowUnlessTheSenderShowsItItself) {
    addGameWindow({0, 150, kGameWidth, 150 + kGameHeight});  // not found: the user places the window
    links.positionwindowmodal = [] { return platform::Point{333, 222}; };
    TRune& r = makeRune();
    QWidget anotherform;
    auto* anotherformsbutton = new QPushButton(&anotherform);
    Tscreenshotform toolbar;
    QWidget colourform;
    colourform.setProperty(kShowsMainWindowItself, true);
    auto* colourformsbutton = new QPushButton(&colourform);
    QObject plainobject;
    struct Case {
        const char* sender_name;
        QObject* sender;
        bool shown;
    };
    const Case cases[] = {
        {"no sender", nullptr, true},
        {"the main window", &r, true},
        {"its Position button", r.positionbutton, true},
        {"another form", &anotherform, true},
        {"another form's button", anotherformsbutton, true},
        {"a plain object", &plainobject, true},
        {"the screenshot tool bar", &toolbar, false},
        {"the custom colour form's button", colourformsbutton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender_name);
        r.show();
        r.positionbuttonClick(c.sender);
        EXPECT_EQ(r.isVisible(), c.shown);
    }
}

TEST_F(TaskTest, RecordingByMode) {
    struct Case {
        const char* name;
        int m;
        int rocks;
        bool minutetimer;
        std::vector<std::string> prompts;
        std::vector<std::string> kinds;
        int recordings;  // minute-timer recordings
        bool armed;
    };
    const std::vector<Case> cases = {
        {"one rock", mode::Rockpick, 1, false, {"Click on the rock"}, {"ROCK"}, 0, true},
        {"one rock, minute timer", mode::Rockpick, 1, true, {"Click on the rock", "Click on the rock again"}, {"ROCK"}, 1, true},
        {"two rocks", mode::Rockpick, 2, true,
         {"Click on rock number 1", "Click on rock number 2", "Click on the first rock again."}, {"ROCK", "ROCK"}, 0, true},
        {"cooking", mode::AutoCook, 1, false, {"Click first item of food", "Click fire"}, {"FIRE", "FIRE"}, 0, true},
        {"fishing, minute timer", mode::AutoFish, 1, true, {"Click fish", "Click fish again"}, {"FISH"}, 2, true},
        {"clay", mode::AutoClaySoften, 1, false, {"Click on fountain"}, {"CLAY"}, 0, true},
        {"crafting", mode::AutoCraft, 1, false, {"Click potters wheel/furnace"}, {"CRAFT"}, 0, false},
        {"picking up", mode::AutoPickup, 1, false, {"Click item under your feet"}, {"PICKUP"}, 0, true},
        {"stealing", mode::AutoThief, 1, false, {"Click on stall"}, {"AUTOTHIEF"}, 0, true},
        {"smelting", mode::AutoSmelt, 1, false, {}, {"SMELT"}, 0, true},
        {"fighting", mode::AutoTrain, 1, false, {}, {"TRAIN"}, 0, true},
        {"random mining", mode::RandomMine, 1, false, {}, {"RANDOMMINE"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prompts.clear();
        gamex = gamey = 7;
        links.positionwindowplace = [] { return platform::Point{60, 60}; };
        int recordings = 0;
        standins.recordminutetimer = [&] { ++recordings; };
        int craftforms = 0;
        links.showautocraft = [&] { ++craftforms; };
        // An earlier task left positions and colours in the list.
        targets.assign(2, TTarget{11, 12, "OLD", 13});
        TRune& r = start(c.m);
        r.numofrocks->setValue(c.rocks);
        r.minutetimercheck->setChecked(c.minutetimer);
        for (std::size_t i = 0; i < c.prompts.size(); ++i)
            clickAnswering(1000 + 2000 * static_cast<std::int64_t>(i), 300 + 10 * static_cast<int>(i), 400);
        r.MarkbuttonClick();
        EXPECT_EQ(prompts, c.prompts);
        ASSERT_EQ(targets.size(), c.kinds.size());
        for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(targets[i].Kind, c.kinds[i]);
        EXPECT_EQ(recordings, c.recordings);
        EXPECT_EQ(r.Timer1.enabled(), c.armed);
        if (c.prompts.empty()) {
            EXPECT_EQ(targets[0].X, 11);  // kind only: the old place stays
            EXPECT_EQ(targets[0].Colour, 13u);
        } else {
            // The last click is the last target; the first of two rocks is the second click.
            const int last = 300 + 10 * static_cast<int>(c.prompts.size() - 1);
            EXPECT_EQ(targets.back().X, last);
            if (c.rocks == 2) {
                EXPECT_EQ(targets[0].X, 310);
            }
        }
        if (c.m == mode::AutoCook) {
            EXPECT_EQ(targets[1].Colour, 13u);  // no colour recorded
        }
        if (c.rocks == 2) {
            EXPECT_FALSE(minuteactive);
        }
        if (c.m == mode::AutoCraft) {
            EXPECT_EQ(craftforms, 1);
        }
        TearDown();
    }
}

TEST_F(TaskTest, CustomClicksStartChangesOnlyTheStopText) {
    TRune& r = start(mode::AutoCustom);
    r.MarkbuttonClick();
    EXPECT_EQ(stoptext, "Press the playback button to begin");
    EXPECT_EQ(status(), "Click Start to begin.");
    EXPECT_FALSE(r.Timer1.enabled());
}

TEST_F(TaskTest, BusyServerLogOnPressesEnterUntilTheSecondaryButton) {
    TRune& r = start(mode::AutoBusyServer);
    std::vector<std::string> seen;
    desktop->at(1000, [&] { seen.push_back(status()); });
    desktop->at(8000, [&] { seen.push_back(status()); });
    userHoldSecondaryAt(14500, 1000);
    r.MarkbuttonClick();
    EXPECT_EQ(seen, (std::vector<std::string>{"Type your password and username in Runescrape", "Right click to stop logging on"}));
    std::vector<std::int64_t> enters;
    for (const platform::InputEvent& e : desktop->syntheticEvents())
        if (e.kind == platform::InputEvent::Kind::KeyDown && e.key == platform::key::Enter) enters.push_back(e.time_ms);
    EXPECT_EQ(enters, (std::vector<std::int64_t>{7000, 10000, 13000}));
    EXPECT_EQ(desktop->nowMs(), 14500);
    EXPECT_EQ(status(), "Press Start to begin.");
    EXPECT_FALSE(r.Timer1.enabled());
}

// The synthetic key presses sent in all are the expected number, and every
// key pressed was let go.
void expectKeyPresses(const platform::VirtualDesktop& desktop, int expected) {
    int downs = 0;
    std::map<platform::KeyCode, int> held;
    for (const platform::InputEvent& e : desktop.syntheticEvents()) {
        if (e.kind == platform::InputEvent::Kind::KeyDown) {
            ++downs;
            ++held[e.key];
        } else if (e.kind == platform::InputEvent::Kind::KeyUp) {
            --held[e.key];
        }
    }
    EXPECT_EQ(downs, expected);
    for (const auto& [key, count] : held) EXPECT_EQ(count, 0) << "key " << key << " left down";
}

TEST_F(TaskTest, TypingStopsBetweenKeysOnceTheSecondaryButtonIsHeld) {
    // The user presses the secondary button just as the nth key goes down:
    // that key is let go, and no further key goes down.
    struct Case {
        const char* name;
        std::function<void(TRune&)> type;
        int pressAt;        // the key press that the user's press follows
        int pressesOut;     // key presses sent in all
    };
    const Case cases[] = {
        {"a password", [](TRune& r) { r.typeliteral("p+{w}~d", true); }, 3, 3},
        {"a key string", [](TRune& r) { r.SendKeys("abc~"); }, 1, 1},
        {"Shift over a group", [](TRune& r) { r.SendKeys("+(abc)"); }, 2, 2},  // Shift and a
        {"no hold", [](TRune& r) { r.SendKeys("ab~"); }, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRune& r = start(mode::AutoClick);
        int presses = 0;
        desktop->setInputListener([&](const platform::InputEvent& e) {
            if (e.synthetic && e.kind == platform::InputEvent::Kind::KeyDown && ++presses == c.pressAt)
                desktop->userButton(MouseButton::Right, true);
        });
        c.type(r);
        desktop->setInputListener({});
        expectKeyPresses(*desktop, c.pressesOut);
        TearDown();
    }
}

// Keys go to whatever has the keyboard, and never into the program's own
// window (a space there would press its focused button): typing holds back
// from the key at which the window has it, and lets go of what it held down.
// The game played in the embedded page is the game.
TEST_F(TaskTest, TypingHoldsBackWhileTheProgramsOwnWindowHasTheKeyboard) {
    struct Case {
        const char* name;
        std::function<void(TRune&)> type;
        int focusAfter;     // the key press after which the window has the keyboard (0: from the start)
        bool pageFocused;   // the focus inside the window is on the embedded game page
        int pressesOut;     // key presses sent in all
    };
    const Case cases[] = {
        {"a key string", [](TRune& r) { r.SendKeys("ab~"); }, 0, false, 0},
        {"a password", [](TRune& r) { r.typeliteral("p+{w}~d", true); }, 0, false, 0},
        {"taken after the first key", [](TRune& r) { r.SendKeys("a b~"); }, 1, false, 1},
        {"Shift over a group", [](TRune& r) { r.SendKeys("+(abc)"); }, 2, false, 2},  // Shift and a
        {"the embedded game page", [](TRune& r) { r.SendKeys("ab~"); }, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRune& r = startWithTheGamePageShown();
        r.activateWindow();
        if (c.pageFocused) r.web->setFocus();
        else r.Markbutton->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget() == r.web, c.pageFocused);
        desktop->setOwnWindowFocused(c.focusAfter == 0);
        int presses = 0;
        desktop->setInputListener([&](const platform::InputEvent& e) {
            if (e.synthetic && e.kind == platform::InputEvent::Kind::KeyDown && ++presses == c.focusAfter)
                desktop->setOwnWindowFocused(true);
        });
        c.type(r);
        desktop->setInputListener({});
        expectKeyPresses(*desktop, c.pressesOut);
        desktop->setOwnWindowFocused(false);
        webactive = false;
        TearDown();
    }
}

// The busy server's log-on presses Enter only while the game has the keyboard.
TEST_F(TaskTest, BusyServerLogOnPressesNoEnterIntoTheProgramsOwnWindow) {
    TRune& r = start(mode::AutoBusyServer);
    desktop->setOwnWindowFocused(true);
    desktop->at(11500, [&] { desktop->setOwnWindowFocused(false); });
    userHoldSecondaryAt(14500, 1000);
    r.MarkbuttonClick();
    std::vector<std::int64_t> enters;
    for (const platform::InputEvent& e : desktop->syntheticEvents())
        if (e.kind == platform::InputEvent::Kind::KeyDown) enters.push_back(e.time_ms);
    EXPECT_EQ(enters, (std::vector<std::int64_t>{13000}));
    EXPECT_EQ(status(), "Press Start to begin.");
}

// Start's prompts wait for a click in the game. A click on the program's own
// window, or a press begun there and let go over the game, is passed over;
// the user's stop while a prompt waits ends the Start: nothing more is asked,
// no task runs, and the status line says so. With swapped buttons the
// user's primary button is the physical right one.
TEST_F(TaskTest, PromptsTakeOnlyAClickInTheGameAndEndOnTheUsersStop) {
    struct Case {
        const char* name;
        int m;
        bool minutetimer;
        std::vector<std::string> prompts;  // the mode's prompts, in order
        int stopat;                        // the prompt during which the user stops; -1: none
        bool swapped;
    };
    const std::vector<std::string> rock{"Click on the rock"};
    const std::vector<std::string> cook{"Click first item of food", "Click fire"};
    const std::vector<std::string> minuterock{"Click on the rock", "Click on the \"Minute timer\" spot",
                                              "Click back on the rock/fish", "Click on the rock again"};
    const std::vector<Case> cases = {
        {"one rock", mode::Rockpick, false, rock, -1, false},
        {"one rock, swapped buttons", mode::Rockpick, false, rock, -1, true},
        {"cooking", mode::AutoCook, false, cook, -1, false},
        {"rock with the minute timer", mode::Rockpick, true, minuterock, -1, false},
        {"stop at the rock", mode::Rockpick, false, rock, 0, false},
        {"stop at the rock, swapped buttons", mode::Rockpick, false, rock, 0, true},
        {"stop at the fire", mode::AutoCook, false, cook, 1, false},
        {"stop at the minute-timer spot", mode::Rockpick, true, minuterock, 1, false},
        {"stop at the stall", mode::AutoThief, false, {"Click on stall"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        prompts.clear();
        desktop->setSwapped(c.swapped);
        addGameWindow();
        TRune& r = start(c.m);
        r.minutetimercheck->setChecked(c.minutetimer);
        // The main window beside the game's browser window.
        r.show();
        r.move(kBrowser.right + 40, 100);
        const QPoint centre = r.frameGeometry().center();
        const platform::Point own{centre.x(), centre.y()};
        ASSERT_TRUE(platform::windows().ownWindowAt(own));
        ASSERT_FALSE(platform::windows().ownWindowAt({300, 400}));

        const MouseButton primary = c.swapped ? MouseButton::Right : MouseButton::Left;
        const MouseButton secondary = c.swapped ? MouseButton::Left : MouseButton::Right;
        const auto press = [this](std::int64_t t, platform::Point from, platform::Point to, MouseButton b) {
            desktop->at(t, [this, from, b] {
                desktop->userMove(from.x, from.y);
                desktop->userButton(b, true);
            });
            desktop->at(t + 50, [this, to] { desktop->userMove(to.x, to.y); });
            desktop->at(t + 100, [this, b] { desktop->userButton(b, false); });
        };
        const std::size_t answered = c.stopat < 0 ? c.prompts.size() : static_cast<std::size_t>(c.stopat);
        for (std::size_t k = 0; k <= answered && k < c.prompts.size(); ++k) {
            const std::int64_t t = 1000 + 5000 * static_cast<std::int64_t>(k);
            const platform::Point game{300 + 10 * static_cast<int>(k), 400};
            press(t, own, own, primary);          // on the program's window
            press(t + 1000, own, game, primary);  // begun there, let go over the game
            if (k == answered) {
                press(t + 2000, game, game, secondary);  // the user's stop
            } else {
                desktop->at(t + 2000, [this] { prompts.push_back(status()); });
                press(t + 2000, game, game, primary);
            }
        }
        // Only a safety net: a prompt that waits on past its click or stop
        // ends here, and the test sees it.
        constexpr std::int64_t kSafetyNet_ms = 60000;
        desktop->endAt(kSafetyNet_ms);
        r.MarkbuttonClick();
        EXPECT_LT(desktop->nowMs(), kSafetyNet_ms);

        const std::vector<std::string> expected(c.prompts.begin(), c.prompts.begin() + static_cast<long>(answered));
        EXPECT_EQ(prompts, expected);
        if (c.stopat < 0) {
            EXPECT_EQ(targets.back().X, 300 + 10 * static_cast<int>(c.prompts.size() - 1));
            EXPECT_EQ(targets.back().Y, 400);
            if (c.minutetimer) {
                EXPECT_EQ(minutespot.spotx, 310);
            }
            EXPECT_TRUE(r.Timer1.enabled());  // the task is under way
            EXPECT_EQ(status(), kStandardStopText);
        } else {
            desktop->runUntil(desktop->nowMs() + 10000);  // nothing follows
            EXPECT_FALSE(r.Timer1.enabled());
            EXPECT_EQ(status(), "Press Start to begin.");
            EXPECT_EQ(r.Markbutton->text(), "Start");
            ASSERT_FALSE(logTexts().empty());
            EXPECT_EQ(logTexts().back(), "Action stopped");
            EXPECT_TRUE(desktop->syntheticEvents().empty());
        }
        TearDown();
    }
}

// The user's stop during a prompt of a Start pressed while a task runs ends
// that task too.
TEST_F(TaskTest, AStopDuringAPromptEndsTheTaskAlreadyRunning) {
    addGameWindow();
    TRune& r = start(mode::AutoClick);
    r.delay->setValue(1);
    r.MarkbuttonClick();
    desktop->at(5000, [&] {
        const QSignalBlocker quiet(r.ChoiceBox);
        r.ChoiceBox->setCurrentIndex(mode::AutoThief);
        r.MarkbuttonClick();
    });
    userHoldSecondaryAt(7000, 300);
    desktop->runUntil(20000);
    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_EQ(status(), "Press Start to begin.");
    EXPECT_EQ(loopdepth, 0);
    const std::vector<std::int64_t> clicks = clickTimes();
    ASSERT_FALSE(clicks.empty());
    EXPECT_LT(clicks.back(), 7000);
}

// The minute timer's recording asked outside a Start (its prompts wait for a
// click there too): the user's stop ends it with an answer, not with the
// program's end, and nothing of it is stored.
TEST_F(TaskTest, TheMinuteTimersRecordingEndsOnTheUsersStopOutsideAStart) {
    TRune& r = start(mode::Rockpick);
    minutespot = {};
    userHoldSecondaryAt(2000, 300);
    // A recording that went on would wait for clicks that never come.
    ASSERT_FALSE(r.recordminutetimer());
    EXPECT_EQ(minutespot.spotx, 0);
    EXPECT_EQ(minutespot.rockx, 0);
    EXPECT_LT(desktop->nowMs(), 3000);
    // Answered, it stores both points.
    userClickAt(4000, 310, 220);
    userClickAt(8000, 330, 240);
    EXPECT_TRUE(r.recordminutetimer());
    EXPECT_EQ(minutespot.spotx, 310);
    EXPECT_EQ(minutespot.rockx, 330);
}

// The recording called by the test itself, outside runUntil, whose answer
// never comes: the desktop's watch fails the test at once, saying so,
// instead of letting the prompt wait until the test runner's time-out.
TEST_F(TaskTest, TheMinuteTimersRecordingWhoseAnswerNeverComesFailsItsTestAtOnce) {
    TRune& r = start(mode::Rockpick);
    const std::int64_t asked = desktop->nowMs();
    std::string failure;
    try {
        r.recordminutetimer();
    } catch (const platform::RunDidNotEnd& e) {
        failure = e.what();
    }
    EXPECT_NE(failure.find("its test ran the clock to (called outside runUntil)"), std::string::npos) << failure;
    EXPECT_LE(desktop->nowMs(), asked + testsupport::kTestWatch.pastAsked_ms + 1000);
}

// The game played in the main window's embedded page is the game: a click
// there answers a prompt, a click elsewhere on the main window does not.
TEST_F(TaskTest, AClickOnTheEmbeddedGamePageIsAClickInTheGame) {
    TRune& r = startWithTheGamePageShown();
    const QPoint page = r.web->mapToGlobal(r.web->rect().center());
    const QPoint status = r.instruct->mapToGlobal(r.instruct->rect().center());
    ASSERT_TRUE(platform::windows().ownWindowAt({page.x(), page.y()}));
    ASSERT_TRUE(platform::windows().ownWindowAt({status.x(), status.y()}));
    userClickAt(1000, status.x(), status.y());
    userClickAt(2000, page.x(), page.y());
    desktop->endAt(60000);  // a safety net only
    r.MarkbuttonClick();
    EXPECT_EQ(desktop->nowMs(), 2300);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].X, page.x());
    EXPECT_EQ(targets[0].Y, page.y());
    EXPECT_TRUE(r.Timer1.enabled());
}

// Once the embedded page is hidden, its place is no game: a click on a form
// of ours there is passed over, and the click in the game answers.
TEST_F(TaskTest, AClickOnAFormWhereTheHiddenGamePageWasIsPassedOver) {
    TRune& r = startWithTheGamePageShown();
    const QRect page(r.web->mapToGlobal(QPoint(0, 0)), r.web->size());
    r.web->hide();
    QWidget form;
    form.setGeometry(page);
    form.show();
    const platform::Point place{page.center().x(), page.center().y()};
    ASSERT_TRUE(platform::windows().ownWindowAt(place));
    const platform::Point game{100, 600};
    ASSERT_FALSE(platform::windows().ownWindowAt(game));
    userClickAt(1000, place.x, place.y);
    userClickAt(2000, game.x, game.y);
    desktop->endAt(60000);  // a safety net only
    r.MarkbuttonClick();
    EXPECT_EQ(desktop->nowMs(), 2300);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].X, game.x);
    EXPECT_EQ(targets[0].Y, game.y);
}

}  // namespace
