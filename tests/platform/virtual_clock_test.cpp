#include <gtest/gtest.h>

#include <string>

#include "platform/timer.h"
#include "platform/virtual/virtual_desktop.h"
#include "support/virtualdesktop.h"

namespace {

class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = testsupport::installVirtualDesktop();
    }
    void TearDown() override { platform::install(nullptr); }
    platform::VirtualDesktop* desktop = nullptr;
};

TEST_F(VirtualClockTest, EngineTimerRepeatsOnlyWhenEnabledAndKeepsItsCountdown) {
    std::vector<std::int64_t> fired;
    platform::EngineTimer timer([&] { fired.push_back(desktop->nowMs()); }, 100, true);
    desktop->runUntil(250);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{100, 200}));

    // Setting the interval it already has keeps the countdown.
    timer.setInterval(100);
    desktop->runUntil(300);
    EXPECT_EQ(fired.back(), 300);

    // Another interval restarts from now.
    desktop->runUntil(350);
    timer.setInterval(100 + 1);
    desktop->runUntil(460);
    EXPECT_EQ(fired.back(), 451);

    // An interval of 0 never fires.
    fired.clear();
    timer.setInterval(0);
    desktop->runUntil(5000);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(timer.armed());

    // Disabled never fires; enabling restarts the countdown.
    timer.setInterval(50);
    timer.setEnabled(false);
    desktop->runUntil(6000);
    EXPECT_TRUE(fired.empty());
    timer.setEnabled(true);
    desktop->runUntil(6060);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{6050}));
}

TEST_F(VirtualClockTest, IdleJumpsToTheNextAlarmAndEndStopsWaits) {
    int hits = 0;
    desktop->at(1000, [&] { ++hits; });
    desktop->handleOneMessage();
    EXPECT_EQ(desktop->nowMs(), 1000);
    EXPECT_EQ(hits, 1);
    desktop->endAt(1500);
    while (!desktop->applicationEnding()) desktop->handleOneMessage();
    EXPECT_EQ(desktop->nowMs(), 1500);
    // With nothing left to wait for, the clock ends rather than hang.
    desktop->setApplicationEnding(false);
    desktop->handleOneMessage();
    EXPECT_TRUE(desktop->applicationEnding());
    EXPECT_EQ(desktop->stalls(), 1);
}

TEST_F(VirtualClockTest, KeyLatchSeesATapBetweenQueries) {
    desktop->userKey(platform::key::F12, true);
    desktop->userKey(platform::key::F12, false);
    EXPECT_EQ(desktop->keyState(platform::key::F12), platform::kKeyPressedSince);
    EXPECT_EQ(desktop->keyState(platform::key::F12), 0);
    desktop->userKey(platform::key::F12, true);
    EXPECT_EQ(desktop->keyState(platform::key::F12), platform::kKeyHeld | platform::kKeyPressedSince);
    EXPECT_EQ(desktop->keyState(platform::key::F12), platform::kKeyHeld);
}

TEST_F(VirtualClockTest, CapturesOutsideTheScreenAreBlack) {
    desktop->fill({0, 0, 4, 4}, platform::rgb(10, 20, 30));
    platform::Frame frame;
    ASSERT_TRUE(desktop->capture(-2, -2, 4, 4, frame));
    EXPECT_EQ(frame.at(0, 0), 0u);
    EXPECT_EQ(frame.at(3, 3), platform::rgb(10, 20, 30));
    EXPECT_EQ(desktop->readPixel(-1, 5), 0u);
    EXPECT_EQ(desktop->readPixel(99999, 5), 0u);
}

// The tests' desktop fails a run that goes far past the time its test asked
// for, or that spins once the application is ending, at once and saying how
// far it went, instead of letting the test hang until the runner's time-out.
TEST_F(VirtualClockTest, TheWatchFailsARunThatGoesFarPastItsTime) {
    enum class Loop { EndsOnTime, NeverEnds, SpinsAfterTheEnd, AsksOnlyTheButtonAndTheClock };
    const struct {
        const char* name;
        Loop loop;
        bool fails;
        const char* says;
    } cases[] = {
        {"a loop that ends at its stop", Loop::EndsOnTime, false, ""},
        {"a loop whose stop is lost", Loop::NeverEnds, true, "ms past the 5000 ms its test ran the clock to"},
        {"a wait deaf to the end", Loop::SpinsAfterTheEnd, true, "after the application began ending at 3000 ms"},
        {"a loop asking only the button and the clock", Loop::AsksOnlyTheButtonAndTheClock, true,
         "times with the clock standing at 1000 ms"},
    };
    for (const auto& c : cases) {
        desktop = testsupport::installVirtualDesktop();
        bool stop = false;
        desktop->at(2000, [&] { stop = true; });
        if (c.loop == Loop::SpinsAfterTheEnd) desktop->endAt(3000);
        // A task's loop runs inside the timer that began it, waiting a second a step.
        desktop->at(1000, [&] {
            platform::Clock& clock = platform::clock();
            switch (c.loop) {
                case Loop::EndsOnTime:
                    while (!stop) clock.idle(1000);
                    break;
                case Loop::NeverEnds:
                    for (;;) clock.idle(1000);
                case Loop::SpinsAfterTheEnd:
                    while (!clock.applicationEnding()) clock.idle(1000);
                    for (;;) clock.handleAllMessages();
                case Loop::AsksOnlyTheButtonAndTheClock: {
                    // Waits for the hold or two seconds, without ever waiting.
                    const std::int64_t until = clock.tickMs() + 2000;
                    while (!platform::input().buttonHeld(platform::MouseButton::Right) && clock.tickMs() < until) {
                    }
                    break;
                }
            }
        });
        std::string failure;
        try {
            desktop->runUntil(5000);
        } catch (const platform::RunDidNotEnd& e) {
            failure = e.what();
        }
        EXPECT_EQ(!failure.empty(), c.fails) << c.name << ": " << failure;
        if (c.fails) {
            EXPECT_NE(failure.find(c.says), std::string::npos) << c.name << ": " << failure;
        }
        // Failed within a minute of virtual time past what was asked.
        EXPECT_LE(desktop->nowMs(), 5000 + testsupport::kTestWatch.pastAsked_ms + 1000) << c.name;
        // Once: the test's own end may go on reading and handling messages.
        for (int i = 0; i < 200000; ++i) desktop->handleAllMessages();
        desktop->at(desktop->nowMs() + 100000, [] {});
        desktop->runUntil(desktop->nowMs() + 100000);
    }
}

// A test that calls a blocking function itself, outside runUntil, is held to
// the time it last ran the clock to in the same way.
TEST_F(VirtualClockTest, TheWatchFailsABlockingCallOutsideRunUntil) {
    const struct {
        const char* name;
        bool stopLost;
    } cases[] = {{"a wait that ends at its stop", false}, {"a wait whose stop is lost", true}};
    for (const auto& c : cases) {
        desktop = testsupport::installVirtualDesktop();
        desktop->runUntil(1000);
        bool stop = false;
        desktop->at(4000, [&] { stop = !c.stopLost; });
        std::string failure;
        try {
            while (!stop) platform::clock().idle(1000);
        } catch (const platform::RunDidNotEnd& e) {
            failure = e.what();
        }
        EXPECT_EQ(!failure.empty(), c.stopLost) << c.name << ": " << failure;
        if (c.stopLost) {
            EXPECT_NE(failure.find("ms past the 4000 ms its test ran the clock to (called outside runUntil)"),
                      std::string::npos)
                << c.name << ": " << failure;
        }
        // Measured from the stop the test set for 4000 ms.
        EXPECT_LE(desktop->nowMs(), 4000 + testsupport::kTestWatch.pastAsked_ms + 1000) << c.name;
    }
}

}  // namespace
