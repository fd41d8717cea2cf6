// The engine's click primitives on the X11 backend end in real clicks.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "services/startup.h"
#include "services/wiring.h"
#include "x11_engine_fixture.h"

#include <X11/extensions/XTest.h>

namespace {

class X11EngineTest : public testx::EngineOnX11 {
protected:
    void SetUp() override {
        target.selectInput(ButtonPressMask | ButtonReleaseMask | ExposureMask);
        target.show();
        EngineOnX11::SetUp();
    }
    testx::TestDisplay display;
    testx::TestWindow target{display, 0, 300, 200, 200, 150};
};

TEST_F(X11EngineTest, MouseclickAndMoverightclickClickTheTestWindow) {
    ASSERT_FALSE(swapbuttons);
    const struct {
        const char* name;
        std::function<void()> click;
        unsigned button;
        int x, y;
    } cases[] = {
        {"mouseclick", [&] { rune->mouseclick(350, 260); }, 1, 350, 260},
        {"moverightclick", [&] { rune->moverightclick(420, 300); }, 3, 420, 300},
        {"mouseclick in place", [&] { rune->mouseclick(0, 0); }, 1, 420, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.click();
        const auto press = display.waitFor(target.id(), ButtonPress);
        const auto release = display.waitFor(target.id(), ButtonRelease);
        ASSERT_TRUE(press && release);
        EXPECT_EQ(press->xbutton.button, c.button);
        EXPECT_EQ(release->xbutton.button, c.button);
        EXPECT_EQ(press->xbutton.x_root, c.x);
        EXPECT_EQ(press->xbutton.y_root, c.y);
    }
}

// The window manager's close (WM_DELETE_WINDOW) arrives while mouseclick
// waits between its move and its press: the press never comes.
TEST_F(X11EngineTest, TheWindowSystemsCloseDuringAClickStopsThePress) {
    rune->show();
    // Real time, not a count of passes: a pass with no event pending returns
    // at once, and a loaded machine can take a while to put the window up.
    const auto exposed = [&] { return rune->windowHandle() != nullptr && rune->windowHandle()->isExposed(); };
    for (QDeadlineTimer deadline(10000); !exposed() && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ASSERT_TRUE(exposed());
    const Window mainWindow = static_cast<Window>(rune->winId());
    QTimer::singleShot(50, [&] {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = mainWindow;
        close.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display.get(), mainWindow, False, NoEventMask, &close);
        XFlush(display.get());
    });
    rune->mouseclick(350, 260);
    EXPECT_FALSE(rune->isVisible());
    EXPECT_FALSE(display.waitFor(target.id(), ButtonPress, 500).has_value());
}

// Another client's XTest press of the primary button: the sleeping waits wake
// on it. A late close is only the safety net; the wait must end before it.
TEST_F(X11EngineTest, AnXTestPressEndsTheWaits) {
    const struct {
        const char* name;
        std::function<void()> wait;
    } cases[] = {
        {"idleUntilInput", [] { platform::input().idleUntilInput(600000); }},
        {"waitclick", [&] { rune->waitclick(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool pressed = false;
        QTimer::singleShot(200, [&] {
            XTestFakeButtonEvent(display.get(), 1, True, CurrentTime);
            XFlush(display.get());
            pressed = true;
        });
        QTimer safetyNet;
        safetyNet.setSingleShot(true);
        QObject::connect(&safetyNet, &QTimer::timeout, [] { platform::clock().setApplicationEnding(true); });
        safetyNet.start(20000);
        c.wait();
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(platform::clock().applicationEnding());
        safetyNet.stop();
        platform::clock().setApplicationEnding(false);
        XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
        XSync(display.get(), False);
        display.discardEvents(target.id());
    }
}

// A prompt's wait on a real display: the user's click on the program's own
// window (its status line) is passed over; the next click, on another
// program's window, answers it.
TEST_F(X11EngineTest, APromptPassesOverAClickOnTheProgramsOwnWindow) {
    rune->show();
    rune->move(700, 100);
    const auto exposed = [&] { return rune->windowHandle() != nullptr && rune->windowHandle()->isExposed(); };
    for (QDeadlineTimer deadline(10000); !exposed() && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ASSERT_TRUE(exposed());
    const QPoint status = rune->instruct->mapToGlobal(rune->instruct->rect().center());
    ASSERT_TRUE(platform::windows().ownWindowAt({status.x(), status.y()}));
    // Each press is held a while, as a hand holds it, and let go from a timer
    // of its own: the wait looks at the button between the two.
    const auto button = [&](bool down) {
        XTestFakeButtonEvent(display.get(), 1, down ? True : False, CurrentTime);
        XFlush(display.get());
    };
    bool ownClicked = false;
    bool gameClicked = false;
    QTimer::singleShot(200, [&] {
        XTestFakeMotionEvent(display.get(), -1, status.x(), status.y(), CurrentTime);
        button(true);
    });
    QTimer::singleShot(400, [&] {
        button(false);
        ownClicked = true;
    });
    QTimer::singleShot(1200, [&] {
        XTestFakeMotionEvent(display.get(), -1, 350, 260, CurrentTime);
        button(true);
        gameClicked = true;
    });
    QTimer::singleShot(1400, [&] { button(false); });
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { platform::clock().setApplicationEnding(true); });
    safetyNet.start(20000);
    EXPECT_TRUE(rune->waitclick());
    safetyNet.stop();
    EXPECT_TRUE(ownClicked);
    EXPECT_TRUE(gameClicked);
    EXPECT_EQ(platform::input().cursorPos(), (platform::Point{350, 260}));
    platform::clock().setApplicationEnding(false);
    display.discardEvents(target.id());
}

// A signal that asks the program to end while it holds the primary button on
// the X server: the server sees the button let go, and the settings are saved.
TEST_F(X11EngineTest, AnEndSignalLetsGoOfTheHeldButtonOnTheServer) {
    ASSERT_FALSE(swapbuttons);
    int saves = 0;
    links.savesetup = [&saves] { ++saves; };
    const auto serverButtons = [&] {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display.get(), display.root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return mask & (Button1Mask | Button2Mask | Button3Mask);
    };
    int round = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ++round;
        startup::closeOnEndSignals();
        platform::input().setCursorPos(350, 260);
        platform::input().sendButton(platform::MouseButton::Left, true);
        ASSERT_EQ(serverButtons(), static_cast<unsigned>(Button1Mask));
        ASSERT_EQ(::raise(signal), 0);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        platform::releaseEndSignals();
        EXPECT_EQ(serverButtons(), 0u);
        EXPECT_EQ(saves, round);
        platform::clock().setApplicationEnding(false);
    }
}

}  // namespace
