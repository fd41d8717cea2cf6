#include <gtest/gtest.h>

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

}  // namespace
