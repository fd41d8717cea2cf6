// The user's stop on a real X server, where no press of his wakes the
// program: a task's waits must look at the button on their own.
//
// Qt runs on its offscreen platform here, so that the program's only
// connections to the server are the backend's own. (Qt's X connection would
// be woken by the keyboard extension's note of every button change and then
// let the wait look; nothing of the program's own asks for that.)
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "services/wiring.h"
#include "x11_engine_fixture.h"

#include <X11/extensions/XTest.h>

namespace {

// Before the test program makes its application.
const bool kOffscreenQt = setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;

class StopX11Test : public testx::EngineOnX11 {
protected:
    void SetUp() override {
        ASSERT_TRUE(kOffscreenQt);
        ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
        target.selectInput(ButtonPressMask | ButtonReleaseMask | ExposureMask);
        target.show();
        EngineOnX11::SetUp();
    }
    testx::TestDisplay display;
    testx::TestWindow target{display, 0, 300, 200, 200, 150};
};

// A hold of the secondary button that begins inside a task's long wait and
// is let go before the wait ends: the task stops when the wait is over and
// clicks no more.
TEST_F(StopX11Test, AHoldLetGoInsideALongWaitStopsTheTask) {
    ASSERT_FALSE(swapbuttons);
    platform::input().setCursorPos(350, 260);  // the clicks in place land on the test window
    display.discardEvents(target.id());
    {
        const QSignalBlocker quiet(rune->ChoiceBox);
        rune->ChoiceBox->setCurrentIndex(mode::AutoClick);
    }
    rune->delay->setValue(5);  // 5 s after each click, which the button does not cut short
    // The user, a client of the server of his own: after the task's first
    // click he holds the secondary button for half a second, half a second
    // into the wait that follows it.
    std::atomic<bool> quit{false};
    std::atomic<bool> heldAndLetGo{false};
    std::thread user([&quit, &heldAndLetGo] {
        Display* d = XOpenDisplay(nullptr);
        if (d == nullptr) return;
        const auto primaryDown = [d] {
            Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned mask = 0;
            XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
            return (mask & Button1Mask) != 0;
        };
        const auto until = [&quit](auto condition) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!condition() && !quit && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return condition();
        };
        if (until(primaryDown) && until([&] { return !primaryDown(); })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            XTestFakeButtonEvent(d, 3, True, CurrentTime);
            XFlush(d);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            XTestFakeButtonEvent(d, 3, False, CurrentTime);
            XSync(d, False);
            heldAndLetGo = true;
        }
        XCloseDisplay(d);
    });
    // Only a safety net: the task must stop long before it.
    bool safetyNetFired = false;
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [&safetyNetFired] {
        safetyNetFired = true;
        platform::clock().setApplicationEnding(true);
    });
    safetyNet.start(15000);
    rune->MarkbuttonClick();
    for (QDeadlineTimer deadline(20000);
         rune->instruct->text() != "Press Start to begin." && !safetyNetFired && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    safetyNet.stop();
    quit = true;
    user.join();
    EXPECT_TRUE(heldAndLetGo) << "the task never clicked";
    EXPECT_FALSE(safetyNetFired) << "the task went on after the hold";
    EXPECT_EQ(rune->instruct->text().toStdString(), "Press Start to begin.");
    EXPECT_TRUE(rune->Logwin->toPlainText().endsWith("] Action stopped"));
    // The one click before the hold, and none after it.
    int clicks = 0;
    while (const auto press = display.waitFor(target.id(), ButtonPress, 300))
        if (press->xbutton.button == 1) ++clicks;
    EXPECT_EQ(clicks, 1);
    platform::clock().setApplicationEnding(false);
    display.discardEvents(target.id());
}

}  // namespace
