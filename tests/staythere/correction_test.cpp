// The two course corrections on a painted virtual screen: their patterns, what
// they find, where they store it, and StayThere+'s fail count and warning.
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <vector>

#include "engine/staythere.h"
#include "services/crashreport.h"
#include "sim/game.h"
#include "sim/simviewscene.h"
#include "sim/virtualhost.h"
#include "staythere/fixture.h"

namespace {

using platform::Point;

constexpr TColor kGround = 0x00305030;
constexpr TColor kRock = 0x003C5060;

std::vector<Point> spiralsteps(Point start, int range) {
    std::vector<Point> out;
    staythere::walkspiral(
        start,
        [&](int x, int y) {
            out.push_back({x, y});
            return false;
        },
        [&](int, int x, int) { return x - start.x >= range; });
    return out;
}

TEST(StayTherePatterns, TheSpiralGoesLeftUpRightDownAndEndsAfterRangeRounds) {
    // Range 1: one round of six steps around the start, which is no step itself.
    EXPECT_EQ(spiralsteps({10, 20}, 1),
              (std::vector<Point>{{9, 20}, {9, 19}, {10, 19}, {11, 19}, {11, 20}, {11, 21}}));
    // Round k has 8k - 2 steps; a range of 0 still walks one round.
    EXPECT_EQ(spiralsteps({0, 0}, 3).size(), 6u + 14u + 22u);
    EXPECT_EQ(spiralsteps({0, 0}, 0).size(), 6u);
    // After round k the walk stands at (x0 + k, y0 + k).
    EXPECT_EQ(spiralsteps({5, 5}, 4).back(), (Point{9, 9}));
}

TEST(StayTherePatterns, TheRowsCoverTheSquareTopToBottomLeftToRight) {
    std::vector<Point> rows;
    staythere::walkrows({10, 10}, 5, [&](int x, int y) {  // 5 div 2 = 2 each way
        rows.push_back({x, y});
        return false;
    });
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows.front(), (Point{8, 8}));
    EXPECT_EQ(rows[1], (Point{9, 8}));
    EXPECT_EQ(rows.back(), (Point{12, 12}));
}

TEST(StayTherePatterns, GridAndFailLimitTexts) {
    EXPECT_TRUE(staythere::ongrid(-3, 3));  // truncating modulo
    EXPECT_FALSE(staythere::ongrid(-4, 3));
    EXPECT_TRUE(staythere::ongrid(7, 0));  // a spacing below 1 probes every point
    struct Case {
        const char* text;
        std::optional<int> number;
    };
    const Case cases[] = {{"3", 3}, {" 10 ", 10}, {"0", 0}, {"", std::nullopt}, {"x", std::nullopt}, {"3a", std::nullopt},
                          {"-2", -2}};
    for (const Case& c : cases) EXPECT_EQ(staythere::failmaxnumber(c.text), c.number) << '"' << c.text << '"';
}

// ---- StayThere~ ----

class ColourCorrection : public StayThereTest {
protected:
    void SetUp() override {
        StayThereTest::SetUp();
        desktop->fill({0, 0, 1280, 1024}, kGround);
        targets.resize(1);
        targets[0].X = start.x;
        targets[0].Y = start.y;
        targets[0].setKind("ROCK");
        targets[0].Colour = kRock;
        currenttarget = 0;
        stoptext = "running";
        rune->setInstruct(stoptext);
        form->staytherecheck->setChecked(true);
        form->staythereadvanced->setChecked(false);
        platform::input().setCursorPos(start.x, start.y);
        // A task is running (its loop's timer on, ticking no more), so the stop test finds no stop.
        rune->Timer1.setInterval(0);
        rune->Timer1.setEnabled(true);
    }
    std::string lastlog() const {
        const QStringList lines = rune->Logwin->toPlainText().split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? std::string() : lines.back().toStdString();
    }

    const Point start{400, 300};
};

TEST_F(ColourCorrection, TheColourUnderTheCursorNeedsNoSearch) {
    desktop->setPixel(start.x, start.y, kRock);
    EXPECT_TRUE(rune->stabilize(false));
    EXPECT_EQ(lastlog(), "");
    EXPECT_EQ(desktop->captures(), 0);
    EXPECT_EQ(targets[0].X, start.x);
}

TEST_F(ColourCorrection, AMovedTargetIsFoundAndKeptWithTheLogLine) {
    desktop->setPixel(start.x + 3, start.y - 2, kRock);
    EXPECT_TRUE(rune->stabilize(false));
    EXPECT_EQ(targets[0].X, start.x + 3);
    EXPECT_EQ(targets[0].Y, start.y - 2);
    EXPECT_EQ(targets[0].Colour, kRock);
    EXPECT_NE(lastlog().find("] Course Correction 3 -2"), std::string::npos) << lastlog();
    EXPECT_EQ(status(), "running");
    // One copy of the search square, not a read per pixel.
    EXPECT_EQ(desktop->captures(), 1);
}

TEST_F(ColourCorrection, TheRangeBoundsTheSpiralAndZeroMeansEight) {
    struct Case {
        int range;
        int offset;
        bool found;
    };
    // The spin box refuses 0, so a range of 0 comes through the link as the engine reads it.
    const Case cases[] = {{0, 8, true}, {0, 9, false}, {10, 10, true}, {10, 11, false}, {40, -40, true}};
    for (const Case& c : cases) {
        desktop->fill({0, 0, 1280, 1024}, kGround);
        desktop->setPixel(start.x + c.offset, start.y, kRock);
        targets[0].X = start.x;
        targets[0].Y = start.y;
        links.staythererange = [range = c.range] { return range; };
        EXPECT_EQ(rune->stabilize(false), c.found) << "range " << c.range << " offset " << c.offset;
        EXPECT_EQ(targets[0].X, c.found ? start.x + c.offset : start.x);
    }
}

TEST_F(ColourCorrection, TheRowPatternSearchesOnlyEverySpacingthRow) {
    form->topleftcheck->setChecked(true);
    form->spacing->setValue(3);
    form->staythererange->setValue(10);
    desktop->setPixel(start.x - 4, start.y + 2, kRock);  // row +2: skipped
    EXPECT_FALSE(rune->stabilize(false));
    desktop->setPixel(start.x + 5, start.y + 3, kRock);  // row +3: searched
    EXPECT_TRUE(rune->stabilize(false));
    EXPECT_EQ(targets[0].X, start.x + 5);
    EXPECT_EQ(targets[0].Y, start.y + 3);
}

TEST_F(ColourCorrection, OnlyTheRowPatternEndsWithTheLogOnCheck) {
    int checks = 0;
    standins.autologonscript = [&checks] {
        ++checks;
        return false;
    };
    relogonactive = true;
    form->staythererange->setValue(10);
    EXPECT_FALSE(rune->stabilize(false));  // spiral
    EXPECT_EQ(checks, 0);
    form->topleftcheck->setChecked(true);
    EXPECT_FALSE(rune->stabilize(false));
    EXPECT_EQ(checks, 1);
}

TEST_F(ColourCorrection, TheMinuteTimersPointMovesInsteadOfTheTarget) {
    minutespot.rockcolour = 0x00112233;
    minutespot.rockx = start.x;
    minutespot.rocky = start.y;
    desktop->setPixel(start.x - 1, start.y - 1, 0x00112233);
    EXPECT_TRUE(rune->stabilize(true));
    EXPECT_EQ(minutespot.rockx, start.x - 1);
    EXPECT_EQ(minutespot.rocky, start.y - 1);
    EXPECT_EQ(targets[0].X, start.x);
    EXPECT_EQ(targets[0].Y, start.y);
}

TEST_F(ColourCorrection, SwitchedOffItSearchesNothing) {
    form->staytherecheck->setChecked(false);
    desktop->setPixel(start.x + 1, start.y, kRock);
    EXPECT_FALSE(rune->stabilize(false));
    EXPECT_EQ(targets[0].X, start.x);
    EXPECT_EQ(desktop->captures(), 0);
}

// ---- StayThere+ ----

// A rock whose hover text the game writes while the cursor rests on it.
class HoverCorrection : public ColourCorrection {
protected:
    void SetUp() override {
        ColourCorrection::SetUp();
        gamex = 100;
        gamey = 100;
        staythereplus = true;
        form->staythereadvanced->setChecked(true);
        form->staythererange->setValue(10);
        form->spacing->setValue(5);
        rockat = start;
        const platform::Frame* text = rune->settingsimage("rocks")->bitmap();
        ASSERT_NE(text, nullptr);
        desktop->setBeforeRead([this, text] {
            const Point at = platform::input().cursorPos();
            const bool onrock = std::abs(at.x - rockat.x) <= 1 && std::abs(at.y - rockat.y) <= 1;
            for (int y = 0; y < text->height; ++y)
                for (int x = 0; x < text->width; ++x)
                    desktop->image().at(gamex + 64 + x, gamey + 4 + y) = onrock ? text->at(x, y) : kGround;
        });
    }
    void TearDown() override {
        desktop->setBeforeRead({});
        ColourCorrection::TearDown();
    }
    // One search from the target's point, as the mining step starts it.
    bool search() {
        platform::input().setCursorPos(targets[0].X, targets[0].Y);
        return rune->stabilize(false);
    }
    int warnings() const { return static_cast<int>(desktop->dialogLog().size()); }

    Point rockat;
};

TEST_F(HoverCorrection, FindsTheTextOnTheGridAndCountsFailuresToTheWarning) {
    // Confirmed where the cursor stands: no search, no count.
    EXPECT_TRUE(search());
    EXPECT_EQ(staytherefails, 0);

    rockat = {start.x + 50, start.y};  // far out of range
    EXPECT_FALSE(search());
    EXPECT_FALSE(search());
    EXPECT_EQ(staytherefails, 2);
    EXPECT_EQ(lastlog().substr(lastlog().find(']') + 2), "StayThere+ fail");

    // Moved within range onto the grid of every 5th screen pixel: found and the count starts again.
    rockat = {start.x + 5, start.y - 5};
    EXPECT_TRUE(search());
    EXPECT_EQ(targets[0].X, start.x + 5);
    EXPECT_EQ(targets[0].Y, start.y - 5);
    EXPECT_EQ(staytherefails, 0);
    EXPECT_EQ(warnings(), 0);

    // Three failures in a row (the form's limit) warn once and end the task.
    rockat = {start.x + 500, start.y};
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(search());
    ASSERT_EQ(warnings(), 1);
    EXPECT_NE(desktop->dialogLog()[0].text.find("find the rock for 3 cycles.\r\nIf the cursor"), std::string::npos);
    EXPECT_FALSE(staythereplus);
    EXPECT_FALSE(rune->Timer1.enabled());
}

TEST_F(HoverCorrection, ADirectConfirmationLeavesTheCountAlone) {
    rockat = {start.x + 500, start.y};
    EXPECT_FALSE(search());
    EXPECT_FALSE(search());
    rockat = start;
    EXPECT_TRUE(search());
    EXPECT_EQ(staytherefails, 2);
}

TEST_F(HoverCorrection, AFailLimitOfZeroOrNoNumberNeverWarns) {
    rockat = {start.x + 500, start.y};
    for (const char* limit : {"0", "many"}) {
        links.failmax = [limit] { return std::string(limit); };
        staytherefails = 0;
        for (int i = 0; i < 12; ++i) EXPECT_FALSE(search());
        EXPECT_EQ(staytherefails, 12);
        EXPECT_EQ(warnings(), 0) << limit;
        EXPECT_TRUE(staythereplus);
    }
}

TEST_F(HoverCorrection, AStopEndsTheSearchWithoutAFailure) {
    rockat = {start.x + 500, start.y};
    form->staythererange->setValue(100);
    form->spacing->setValue(1);  // every point is probed, from the first step on
    desktop->userButton(platform::MouseButton::Right, true);  // the user holds the secondary button
    desktop->clearEvents();
    EXPECT_FALSE(search());
    EXPECT_EQ(staytherefails, 0);
    // The cursor put on the target, the look where it stands and one probe:
    // the stop test after that probe ends the search.
    int moves = 0;
    for (const platform::InputEvent& e : desktop->syntheticEvents())
        if (e.kind == platform::InputEvent::Kind::Move) ++moves;
    EXPECT_EQ(moves, 3);
    EXPECT_FALSE(rune->Timer1.enabled());
    desktop->userButton(platform::MouseButton::Right, false);
}

TEST_F(HoverCorrection, ALogOffFoundDuringTheSpiralEndsItUncounted) {
    int checks = 0;
    standins.autologonscript = [&checks] {
        ++checks;
        return true;  // the game had logged the player off
    };
    relogonactive = true;
    rockat = {start.x + 500, start.y};
    staytherefails = 1;
    EXPECT_FALSE(search());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(staytherefails, 1);
    EXPECT_EQ(status(), "StayThere+ is active..");
    EXPECT_NE(relogonref, 0.0);

    // Without ReLogon the search runs to its end and counts.
    relogonactive = false;
    EXPECT_FALSE(search());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(staytherefails, 2);
    EXPECT_EQ(status(), "running");
}

TEST_F(HoverCorrection, TheSpiralChecksTheLogOnAfterEverySecondRound) {
    // With every point probed, the cursor stands on a round's last step when
    // the check runs: round k ends k pixels right of and below the start.
    std::vector<int> rounds;
    standins.autologonscript = [this, &rounds] {
        rounds.push_back(platform::input().cursorPos().x - start.x);
        return false;  // still logged on
    };
    relogonactive = true;
    rockat = {start.x + 500, start.y};
    form->spacing->setValue(1);
    struct Case {
        int range;
        std::vector<int> rounds;
    };
    const Case cases[] = {{10, {2, 4, 6, 8, 10}}, {9, {2, 4, 6, 8}}, {0, {}}};  // range 0: one round
    for (const Case& c : cases) {
        links.staythererange = [&c] { return c.range; };  // 0 and 9 lie outside the form's field
        rounds.clear();
        // Each search blocks for many virtual seconds.
        desktop->expectRunTo(desktop->nowMs() + 60000);
        EXPECT_FALSE(search());
        EXPECT_EQ(rounds, c.rounds) << "range " << c.range;
    }
    relogonactive = false;
}

TEST_F(HoverCorrection, TurboSkipsGreyishAndBrightPointsOfRocks) {
    form->turbomode->setChecked(true);  // spacing at most 3 from here on
    rockat = {start.x + 2, start.y + 3};  // the only point of the 3-grid within its reach
    struct Case {
        TColor underrock;
        bool found;
    };
    // Greyish (spread below 25) and bright (channel sum above 240) points are
    // not hovered; a dark, clearly coloured one is.
    const Case cases[] = {{0x00808080, false}, {0x00F0A0A0, false}, {0x00102060, true}};
    for (const Case& c : cases) {
        targets[0].X = start.x;
        targets[0].Y = start.y;
        desktop->setPixel(rockat.x, rockat.y, c.underrock);
        EXPECT_EQ(search(), c.found) << std::hex << c.underrock;
    }
}

TEST_F(HoverCorrection, NoInputOnceTheApplicationIsEnding) {
    rockat = {start.x + 500, start.y};
    platform::input().setCursorPos(start.x, start.y);
    desktop->setApplicationEnding(true);
    desktop->clearEvents();
    EXPECT_FALSE(rune->stabilize(false));
    rune->mouseclick(start.x, start.y);
    rune->moverightclick(start.x, start.y);
    EXPECT_TRUE(desktop->syntheticEvents().empty());
    EXPECT_EQ(staytherefails, 0);  // an ended search is no failure
    desktop->setApplicationEnding(false);
}

TEST_F(HoverCorrection, OnlyKindsWithAHoverTextAreSearched) {
    targets[0].setKind("CLICK");
    staythereplus = true;
    form->staytherecheck->setChecked(false);
    EXPECT_FALSE(rune->staythereadvanced(false));
    EXPECT_EQ(staytherefails, 0);
}

// ---- the freeze watch over a search ----

// The freeze watch on the virtual clock: the loop beats from an alarm, which
// fires only while messages are handled; the watch looks from the outside
// world's alarms, which fire also while the program blocks.
class VirtualFreezeWatch {
public:
    VirtualFreezeWatch(platform::VirtualDesktop& desktop, std::int64_t limit_ms, std::int64_t beat_ms)
        : desktop_(desktop), watch_(limit_ms, beat_ms, desktop.nowMs()), beat_ms_(beat_ms) {
        armBeat();
        armLook();
    }
    ~VirtualFreezeWatch() {
        desktop_.cancelAlarm(beat_);
        desktop_.cancelAlarm(look_);
    }
    const std::vector<std::int64_t>& reports() const { return reports_; }

private:
    void armBeat() {
        beat_ = desktop_.setAlarm(beat_ms_, [this] {
            watch_.loopRan(desktop_.nowMs());
            armBeat();
        });
    }
    void armLook() {
        look_ = desktop_.atWorld(watch_.nextLook_ms(), [this] {
            if (watch_.look(desktop_.nowMs())) reports_.push_back(desktop_.nowMs());
            armLook();
        });
    }

    platform::VirtualDesktop& desktop_;
    crashreport::FreezeWatch watch_;
    std::int64_t beat_ms_;
    platform::AlarmId beat_ = 0;
    platform::AlarmId look_ = 0;
    std::vector<std::int64_t> reports_;
};

// StayThere+ with the form's range and spacing probes about 729 points, each
// with a pause that handles no messages: more than a minute on the window
// thread. A search that keeps failing is work, not a freeze; a handler that
// only blocks is a freeze, reported once, and again after the loop ran.
TEST_F(HoverCorrection, TheFreezeWatchTellsAFailingSearchFromAStalledLoop) {
    constexpr std::int64_t kLimit_ms = crashreport::kFreezeLimit_ms;
    constexpr std::int64_t kThreeMinutes_ms = 180000;
    form->staythererange->setValue(40);
    form->spacing->setValue(3);
    links.failmax = [] { return std::string("0"); };  // no warning ends the task
    rockat = {start.x + 500, start.y};

    struct Case {
        const char* what;
        std::function<void(std::int64_t t0)> stall;  // holds the window thread from t0 on
        std::vector<std::int64_t> stalls;            // when the loop stood still (from t0)
    };
    const Case cases[] = {
        {"searches failing back to back for three minutes, no message handled between them",
         [&](std::int64_t t0) {
             while (desktop->nowMs() < t0 + kThreeMinutes_ms) EXPECT_FALSE(search());
             EXPECT_GE(staytherefails, 2);
         },
         {}},
        {"a handler that only blocks for a minute and a half, twice, the loop running between",
         [&](std::int64_t t0) {
             while (desktop->nowMs() < t0 + 90000) platform::clock().block(1000);
             desktop->idle(30000);
             while (desktop->nowMs() < t0 + 210000) platform::clock().block(1000);
         },
         {0, 120000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t t0 = desktop->nowMs();
        desktop->expectRunTo(t0 + 210000);
        const VirtualFreezeWatch watch(*desktop, kLimit_ms, kLimit_ms / 4);
        c.stall(t0);
        ASSERT_EQ(watch.reports().size(), c.stalls.size());
        // Each once the loop stood still for the limit, within one beat and one look more.
        for (std::size_t i = 0; i < c.stalls.size(); ++i) {
            const std::int64_t after_ms = watch.reports()[i] - (t0 + c.stalls[i]);
            EXPECT_GE(after_ms, kLimit_ms);
            EXPECT_LE(after_ms, kLimit_ms + kLimit_ms / 2);
        }
    }
}

// The scene grindolet-simview shows for trying the program by hand, with the
// set-up form as it starts (StayThere+ on): the game's hover text of its rock
// is the one StayThere+ reads, both where the cursor rests on the rock and
// where the search finds the rock again beside the recorded point.
TEST_F(StayThereTest, TheHandTestScenesRockIsFoundByItsHoverText) {
    sim::PictureBook pictures;
    pictures.loadFolder(sim::PictureBook::defaultFolder());
    sim::Game game(pictures);
    sim::buildSimviewScene(game);
    sim::VirtualHost host(*desktop, game, {600, 120});
    gamex = 600;
    gamey = 120;
    ASSERT_TRUE(links.staythereadvanced && links.staythereadvanced());
    staythereplus = staythereactive = true;
    // A task runs (its loop is inside a step), so the search's stop test lets it go on.
    rune->Timer1.setInterval(0);
    rune->Timer1.setEnabled(true);
    const sim::GameObject* rock = game.object("rock");
    ASSERT_NE(rock, nullptr);
    const platform::Point onrock =
        host.toScreen({(rock->area.left + rock->area.right) / 2, (rock->area.top + rock->area.bottom) / 2});
    struct Case {
        const char* name;
        platform::Point recorded;
    };
    const Case cases[] = {
        {"resting on the rock", onrock},
        {"recorded beside the rock", {host.toScreen({rock->area.left, 0}).x - 9, onrock.y}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets.assign(1, TTarget{c.recorded.x, c.recorded.y, "ROCK", 0});
        currenttarget = 0;
        staytherefails = 0;
        desktop->userMove(c.recorded.x, c.recorded.y);
        desktop->runUntil(desktop->nowMs() + 200);  // the mining step's pause on the target
        EXPECT_TRUE(rune->stabilize(false));
        EXPECT_EQ(staytherefails, 0);
        EXPECT_GE(targets[0].X, host.toScreen({rock->area.left, 0}).x);
        EXPECT_LT(targets[0].X, host.toScreen({rock->area.right, 0}).x);
    }
}

}  // namespace
