// The input, waiting and pixel primitives on the virtual desktop and clock.
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/wiring.h"
#include "support/virtualdesktop.h"

namespace {

using platform::InputEvent;
using platform::MouseButton;
using Kind = InputEvent::Kind;

constexpr double kMonday = 46027.0;  // 5 January 2026

class PrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        desktop = testsupport::installVirtualDesktop();
    }
    void TearDown() override {
        rune.reset();
        platform::install(nullptr);
    }
    TRune& makeRune() {
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        return *rune;
    }
    // (time, kind, button) of every synthetic event, for compact comparisons.
    struct Brief {
        std::int64_t time_ms;
        Kind kind;
        MouseButton button;
        int x;
        int y;
        friend bool operator==(const Brief&, const Brief&) = default;
    };
    std::vector<Brief> brief() const {
        std::vector<Brief> out;
        for (const InputEvent& e : desktop->syntheticEvents()) out.push_back({e.time_ms, e.kind, e.button, e.x, e.y});
        return out;
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        const QString text = rune->Logwin->toPlainText();
        if (text.isEmpty()) return lines;
        for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
        return lines;
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
};

TEST_F(PrimitivesTest, ClickEventsInOrderWithTheirTimes) {
    struct Case {
        const char* name;
        bool swapped;
        int x, y;
        std::vector<Brief> expected;
    };
    const auto L = MouseButton::Left;
    const auto R = MouseButton::Right;
    const std::vector<Case> cases = {
        {"plain", false, 500, 400,
         {{0, Kind::Move, L, 500, 400}, {200, Kind::ButtonDown, L, 500, 400}, {300, Kind::ButtonUp, L, 500, 400}}},
        {"swapped buttons send the physical right button", true, 500, 400,
         {{0, Kind::Move, L, 500, 400}, {200, Kind::ButtonDown, R, 500, 400}, {300, Kind::ButtonUp, R, 500, 400}}},
        {"zero x clicks in place", false, 0, 500, {{0, Kind::ButtonDown, L, 7, 9}, {100, Kind::ButtonUp, L, 7, 9}}},
        {"zero y clicks in place", false, 500, 0, {{0, Kind::ButtonDown, L, 7, 9}, {100, Kind::ButtonUp, L, 7, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        desktop->setSwapped(c.swapped);
        desktop->userMove(7, 9);
        TRune& r = makeRune();
        r.mouseclick(c.x, c.y);
        EXPECT_EQ(brief(), c.expected);
        TearDown();
    }
}

TEST_F(PrimitivesTest, RightClicksUseTheSecondaryButton) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "plain");
        SetUp();
        desktop->setSwapped(swapped);
        TRune& r = makeRune();
        r.moverightclick(40, 50);
        const MouseButton secondary = swapped ? MouseButton::Left : MouseButton::Right;
        const std::vector<Brief> expected = {{0, Kind::Move, MouseButton::Left, 40, 50},
                                             {200, Kind::ButtonDown, secondary, 40, 50},
                                             {200, Kind::ButtonUp, secondary, 40, 50}};
        EXPECT_EQ(brief(), expected);
        TearDown();
    }
}

TEST_F(PrimitivesTest, ButtonIsDownHonoursSwappedButtons) {
    desktop->setSwapped(true);
    TRune& r = makeRune();
    desktop->userButton(MouseButton::Right, true);
    EXPECT_TRUE(r.ButtonIsDown(kPrimary));
    EXPECT_FALSE(r.ButtonIsDown(kSecondary));
    desktop->userButton(MouseButton::Right, false);
    desktop->userButton(MouseButton::Left, true);
    EXPECT_TRUE(r.ButtonIsDown(kSecondary));
    desktop->userButton(MouseButton::Middle, true);
    EXPECT_TRUE(r.ButtonIsDown(kMiddle));
    EXPECT_FALSE(r.ButtonIsDown(3));
    EXPECT_FALSE(r.ButtonIsDown(-1));
}

TEST_F(PrimitivesTest, ZeroAndNegativeWaitsReturnAtOnce) {
    TRune& r = makeRune();
    r.delaytimer.setInterval(777);
    r.waitms(0);
    r.BSleep(0, 0);
    r.BSleep(0, -3);
    EXPECT_EQ(desktop->nowMs(), 0);
    EXPECT_FALSE(r.delaytimer.enabled());
    EXPECT_EQ(r.delaytimer.interval(), 777);
}

TEST_F(PrimitivesTest, TimedWaitsLastTheirLength) {
    TRune& r = makeRune();
    r.waitms(250);
    EXPECT_EQ(desktop->nowMs(), 250);
    r.BSleep(1, 30);
    EXPECT_EQ(desktop->nowMs(), 250 + 90000);
    EXPECT_FALSE(r.delaytimer.enabled());
}

TEST_F(PrimitivesTest, AWaitStartedInsideAnotherEndsBoth) {
    TRune& r = makeRune();
    std::int64_t innerEnd = -1;
    desktop->at(100, [&] {
        r.waitms(400);
        innerEnd = desktop->nowMs();
    });
    r.waitms(2000);
    EXPECT_EQ(innerEnd, 500);
    EXPECT_EQ(desktop->nowMs(), 500);
}

TEST_F(PrimitivesTest, WaitsEndWhenTheApplicationEnds) {
    TRune& r = makeRune();
    desktop->endAt(300);
    r.waitms(5000);
    EXPECT_EQ(desktop->nowMs(), 300);
    r.waitclick();
    r.waitseconds(0, 30, false);
    EXPECT_EQ(desktop->nowMs(), 300);
}

// The main window closed during a click: nothing goes out after the close but
// the release of a press already sent, at the close itself.
TEST_F(PrimitivesTest, ClosingDuringAClickSendsNothingMore) {
    struct Case {
        const char* name;
        std::int64_t close_ms;
        std::vector<Brief> expected;
    };
    const std::vector<Case> cases = {
        {"before the press", 100, {{0, Kind::Move, MouseButton::Left, 400, 300}}},
        {"while the button is down",
         250,
         {{0, Kind::Move, MouseButton::Left, 400, 300},
          {200, Kind::ButtonDown, MouseButton::Left, 400, 300},
          {250, Kind::ButtonUp, MouseButton::Left, 400, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRune& r = makeRune();
        desktop->at(c.close_ms, [&] { r.close(); });
        r.mouseclick(400, 300);
        EXPECT_EQ(desktop->nowMs(), c.close_ms);
        // Whatever the program tries afterwards goes nowhere.
        r.mouseclick(10, 10);
        r.mouseclick(0, 0);
        r.rightclick();
        r.moverightclick(20, 20);
        r.movemouse(30, 30);
        platform::input().sendKey(platform::key::F(5), true);
        EXPECT_EQ(brief(), c.expected);
        EXPECT_FALSE(desktop->buttonHeld(MouseButton::Left));
        TearDown();
    }
}

// A key the program holds down is let go when the application starts ending.
TEST_F(PrimitivesTest, ClosingReleasesAHeldKey) {
    TRune& r = makeRune();
    platform::input().sendKey(platform::key::Shift, true);
    desktop->at(100, [&] { r.close(); });
    r.waitms(1000);
    const std::vector<InputEvent> events = desktop->syntheticEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, Kind::KeyUp);
    EXPECT_EQ(events[1].time_ms, 100);
}

// Every wait begun after the close returns at once.
TEST_F(PrimitivesTest, WaitsBegunAfterTheCloseReturnAtOnce) {
    struct Case {
        const char* name;
        std::function<void(TRune&)> wait;
    };
    const Case cases[] = {
        {"waitms", [](TRune& r) { r.waitms(500); }},
        {"BSleep", [](TRune& r) { r.BSleep(0, 2); }},
        {"waitseconds", [](TRune& r) { r.waitseconds(0, 30, false); }},
        {"waitseconds interruptible", [](TRune& r) { r.waitseconds(0, 30, true); }},
        {"waitclick", [](TRune& r) { r.waitclick(); }},
    };
    TRune& r = makeRune();
    desktop->at(100, [&] { r.close(); });
    desktop->runUntil(100);
    // The primary button held: waitclick would otherwise add its 300 ms.
    desktop->userButton(MouseButton::Left, true);
    for (const Case& c : cases) {
        c.wait(r);
        EXPECT_EQ(desktop->nowMs(), 100) << c.name;
    }
}

TEST_F(PrimitivesTest, WaitSecondsAndWaitClick) {
    TRune& r = makeRune();
    r.waitseconds(0, 5, false);
    EXPECT_NEAR(static_cast<double>(desktop->nowMs()), 5000.0, 1.0);

    // The secondary button cuts an interruptible wait short, not a plain one.
    const std::int64_t t0 = desktop->nowMs();
    desktop->at(t0 + 1000, [&] { desktop->userButton(MouseButton::Right, true); });
    r.waitseconds(0, 10, true);
    EXPECT_NEAR(static_cast<double>(desktop->nowMs() - t0), 1000.0, 1.0);
    r.waitseconds(0, 2, false);
    EXPECT_NEAR(static_cast<double>(desktop->nowMs() - t0), 3000.0, 2.0);
    desktop->userButton(MouseButton::Right, false);

    // A click of the primary button, then 300 ms more.
    const std::int64_t t1 = desktop->nowMs();
    desktop->at(t1 + 700, [&] { desktop->userButton(MouseButton::Left, true); });
    desktop->at(t1 + 750, [&] { desktop->userButton(MouseButton::Left, false); });
    r.waitclick();
    EXPECT_NEAR(static_cast<double>(desktop->nowMs() - t1), 1000.0, 1.0);
}

// The waits sleep between the scripted user's events; they still wake at the
// very millisecond of the press that ends them, and the program's own alarms
// meanwhile fire on time.
TEST_F(PrimitivesTest, WaitsWakeAtTheExactTimeOfTheScriptedPress) {
    struct Case {
        const char* name;
        std::function<void(TRune&)> wait;
        MouseButton pressed;
        std::int64_t press_after_ms;
        std::int64_t expected_ms;  // the wait's length; 0: until its deadline
        int deadline_s;
    };
    const Case cases[] = {
        {"secondary cuts an interruptible wait", [](TRune& r) { r.waitseconds(0, 10, true); }, MouseButton::Right, 1234,
         1234, 10},
        {"primary does not cut it", [](TRune& r) { r.waitseconds(0, 10, true); }, MouseButton::Left, 1234, 0, 10},
        {"secondary does not cut a plain wait", [](TRune& r) { r.waitseconds(0, 3, false); }, MouseButton::Right, 1234,
         0, 3},
        {"waitclick, then 300 ms", [](TRune& r) { r.waitclick(); }, MouseButton::Left, 2777, 3077, 0},
    };
    TRune& r = makeRune();
    for (const Case& c : cases) {
        const std::int64_t t0 = desktop->nowMs();
        std::vector<std::int64_t> ticks;
        for (const std::int64_t after_ms : {100, 2500})
            desktop->at(t0 + after_ms, [&] { ticks.push_back(desktop->nowMs() - t0); });
        // A key tap first: it wakes the wait, which then goes on.
        desktop->atWorld(t0 + 400, [&] { desktop->userKey(platform::key::F12, true); });
        desktop->atWorld(t0 + 450, [&] { desktop->userKey(platform::key::F12, false); });
        desktop->atWorld(t0 + c.press_after_ms, [&] { desktop->userButton(c.pressed, true); });
        // A deadline is a date and time: the wait ends at the first millisecond
        // whose date reaches it, which rounding may put one later.
        const double deadline = desktop->now() + c.deadline_s / 86400.0;
        std::int64_t length_ms = c.expected_ms;
        if (length_ms == 0)
            for (length_ms = c.deadline_s * 1000 - 1;
                 desktop->startDate() + static_cast<double>(t0 + length_ms) / 86400000.0 < deadline;)
                ++length_ms;
        c.wait(r);
        EXPECT_EQ(desktop->nowMs() - t0, length_ms) << c.name;
        const std::vector<std::int64_t> dueTicks =
            length_ms > 2500 ? std::vector<std::int64_t>{100, 2500} : std::vector<std::int64_t>{100};
        EXPECT_EQ(ticks, dueTicks) << c.name;
        desktop->runUntil(t0 + 10000);
        desktop->userButton(c.pressed, false);
    }
}

TEST_F(PrimitivesTest, PauseKeysLatchATapAndCountAHeldKey) {
    TRune& r = makeRune();
    EXPECT_FALSE(r.pausekeypressed());
    desktop->userKey(platform::key::F12, true);
    desktop->userKey(platform::key::F12, false);
    EXPECT_TRUE(r.pausekeypressed());
    EXPECT_FALSE(r.pausekeypressed());  // consumed
    EXPECT_FALSE(r.unpausekeypressed());
    desktop->userKey(platform::key::F11, true);
    EXPECT_TRUE(r.unpausekeypressed());
    EXPECT_TRUE(r.unpausekeypressed());  // still held
    desktop->userKey(platform::key::F11, false);
    EXPECT_FALSE(r.unpausekeypressed());
}

TEST_F(PrimitivesTest, LogLinesCarryTheTimeOfDay) {
    struct Case {
        double hours;
        const char* prefix;
    };
    for (const Case& c : {Case{14 + 7 / 60.0, "[14:07] "}, Case{0, "[0:00] "}, Case{7.5, "[7:30] "},
                          Case{9 + 5 / 60.0, "[9:05] "}, Case{23 + 59.5 / 60.0, "[23:59] "}}) {
        SCOPED_TRACE(c.prefix);
        SetUp();
        desktop->setStartDate(kMonday + c.hours / 24.0);
        TRune& r = makeRune();
        r.logadd("Mining started");
        EXPECT_EQ(logLines(), std::vector<std::string>{std::string(c.prefix) + "Mining started"});
        TearDown();
    }
}

TEST_F(PrimitivesTest, DoubleCheckingGrowsByADot) {
    desktop->setStartDate(kMonday + (12 + 40 / 60.0) / 24.0);
    TRune& r = makeRune();
    r.logadd("Double checking");
    r.logadd("Double checking");
    r.logadd("Double checking");
    r.logadd("Double checking");
    EXPECT_EQ(logLines(), std::vector<std::string>{"[12:40] Double checking..."});
    r.logadd("Rock found");
    r.logadd("Double checking");
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"[12:40] Double checking...", "[12:40] Rock found", "[12:40] Double checking"}));
}

TEST_F(PrimitivesTest, FailedReadsFallBackAndWarnOnce) {
    desktop->setPixel(10, 10, platform::rgb(1, 2, 3));
    TRune& r = makeRune();
    desktop->failPixelReads(2);
    EXPECT_EQ(r.readcolour(10, 10), platform::rgb(1, 2, 3));
    EXPECT_EQ(r.readcolour(10, 10), platform::rgb(1, 2, 3));
    EXPECT_EQ(r.readcolour(10, 10), platform::rgb(1, 2, 3));
    EXPECT_EQ(desktop->alternateReads(), 2);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("Pixel colour read failed - Using alternate method"), std::string::npos);

    diagmode = true;
    r.readcolour(10, 10);
    r.readcolour(10, 10);
    EXPECT_EQ(desktop->alternateReads(), 4);
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(PrimitivesTest, DiagModeReadsThroughTheFallbackFromTheStart) {
    diagmode = true;
    TRune& r = makeRune();
    r.readcolour(1, 1);
    r.readcolour(2, 2);
    EXPECT_EQ(desktop->primaryReads(), 0);
    EXPECT_EQ(desktop->alternateReads(), 2);
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(PrimitivesTest, CreationSetsTheInitialState) {
    desktop->setSwapped(true);
    desktop->setStartDate(kMonday + 0.75);
    TRune& r = makeRune();
    EXPECT_EQ(currenttarget, -1);
    EXPECT_EQ(minutemins, 1);
    EXPECT_EQ(minutesecs, 20);
    EXPECT_EQ(relogonmins, 0);
    EXPECT_EQ(relogonsecs, 0);
    EXPECT_TRUE(swapbuttons);
    EXPECT_DOUBLE_EQ(lastaddate, kMonday);
    EXPECT_EQ(r.GetColourDepth(), 32);
}

TEST(TargetTest, KindCodesAreCutToTenCharacters) {
    TTarget t;
    t.setKind("RANDOMMINE");
    EXPECT_EQ(t.Kind, "RANDOMMINE");
    t.setKind("SMITHPLATEBODY");
    EXPECT_EQ(t.Kind, "SMITHPLATE");
    // Growing the list keeps old entries and fills new ones with zeros.
    TTargetList list(1);
    list[0].Colour = 99;
    list.resize(3);
    EXPECT_EQ(list[0].Colour, 99u);
    EXPECT_EQ(list[2].Colour, 0u);
}

}  // namespace
