// The window search on a real X server: titles, the tree, rectangles, and X
// errors that must not end the process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/x11_windows.h"
#include "x11_test_display.h"

namespace {

using platform::Rect;
using platform::WindowInfo;

class X11WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { backend = testx::makeBackend(); }
    platform::Windows& windows() { return backend->windows(); }
    testx::TestDisplay display;
    std::unique_ptr<platform::Platform> backend;
};

TEST_F(X11WindowsTest, FindsTopLevelWindowsByExactTitle) {
    // A browser-like window named through _NET_WM_NAME (with a different
    // legacy WM_NAME), one named only through WM_NAME, and a client inside a
    // window manager's untitled frame.
    testx::TestWindow modern(display, 0, 40, 60, 700, 500);
    modern.setNetWmName("Grindolet test \xc3\xbc modern");
    modern.setWmName("Grindolet legacy name");
    testx::TestWindow legacy(display, 0, 60, 80, 300, 200);
    legacy.setWmName("Grindolet test \xfc legacy");  // Latin-1 u-umlaut
    testx::TestWindow frame(display, 0, 100, 120, 420, 330);
    testx::TestWindow client(display, frame.id(), 4, 24, 400, 300);
    client.setWmState();
    client.setNetWmName("Grindolet test framed");
    for (testx::TestWindow* w : {&modern, &legacy, &client, &frame}) w->show(false);

    struct Case {
        const char* title;
        Window expected;  // 0: nothing found
        Rect rect;
    };
    const Case cases[] = {
        {"Grindolet test \xc3\xbc modern", modern.id(), {40, 60, 740, 560}},
        {"Grindolet test \xc3\xbc legacy", legacy.id(), {60, 80, 360, 280}},
        {"Grindolet test framed", client.id(), {104, 144, 504, 444}},
        {"Grindolet test \xc3\xbc", 0, {}},       // a prefix is not the title
        {"grindolet test framed", 0, {}},         // nor another case
        {"Grindolet legacy name", 0, {}},         // WM_NAME counts only without _NET_WM_NAME
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::vector<WindowInfo> found = windows().topLevelByTitle(c.title);
        if (c.expected == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].id, c.expected);
        EXPECT_EQ(found[0].title, c.title);
        EXPECT_EQ(found[0].rect, c.rect);
    }
}

TEST_F(X11WindowsTest, DescendantsGiveTheGameViewWithItsScreenRectangle) {
    testx::TestWindow browser(display, 0, 40, 60, 700, 500);
    browser.setNetWmName("Grindolet test browser");
    // A hidden tab of game-view size first, then the visible game view with a
    // 3-pixel border, holding a small child of its own.
    testx::TestWindow hiddenTab(display, browser.id(), 0, 0, 512, 344);
    testx::TestWindow hiddenInner(display, hiddenTab.id(), 0, 0, 512, 344);
    testx::TestWindow gameView(display, browser.id(), 20, 30, 512, 344, 3);
    testx::TestWindow inner(display, gameView.id(), 5, 6, 100, 50);
    hiddenInner.show(false);  // mapped, but inside an unmapped parent
    inner.show(false);
    gameView.show(false);
    browser.show();

    const std::vector<WindowInfo> top = windows().topLevelByTitle("Grindolet test browser");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].rect, (Rect{40, 60, 740, 560}));

    const std::vector<WindowInfo> tree = windows().descendants(top[0].id);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].id, gameView.id());
    EXPECT_EQ(tree[0].rect, (Rect{63, 93, 575, 437}));  // inside the border
    EXPECT_EQ(tree[0].rect.width(), 512);
    EXPECT_EQ(tree[0].rect.height(), 344);
    EXPECT_EQ(tree[1].id, inner.id());
    EXPECT_EQ(tree[1].rect, (Rect{68, 99, 168, 149}));

    EXPECT_TRUE(windows().descendants(inner.id()).empty());
}

TEST_F(X11WindowsTest, XErrorsAreFailuresNotTheEnd) {
    testx::TestWindow doomed(display, 0, 10, 10, 50, 50);
    doomed.setNetWmName("Grindolet test doomed");
    const Window id = doomed.id();
    doomed.destroy();

    // Queries on a window that no longer exists answer nothing.
    EXPECT_TRUE(windows().descendants(id).empty());
    EXPECT_TRUE(windows().topLevelByTitle("Grindolet test doomed").empty());

    // A request without a reply fails later, asynchronously: the trap sees it.
    Display* d = display.get();
    platform::x11::installErrorHandlers();
    {
        platform::x11::ErrorTrap trap(d);
        XMapWindow(d, id);
        EXPECT_TRUE(trap.failed());
        EXPECT_EQ(trap.firstErrorCode(), BadWindow);
    }
    {
        platform::x11::ErrorTrap trap(d);
        XSync(d, False);
        EXPECT_FALSE(trap.failed()) << "an old error leaked into a new trap";
    }

    // Errors of a connection closed earlier never reach a new one, even when
    // the new one gets the old one's address.
    for (int round = 0; round < 5; ++round) {
        Display* old = XOpenDisplay(nullptr);
        ASSERT_NE(old, nullptr);
        XMapWindow(old, id);
        XSync(old, False);
        XCloseDisplay(old);
        Display* fresh = XOpenDisplay(nullptr);
        ASSERT_NE(fresh, nullptr);
        platform::x11::ErrorTrap trap(fresh);
        XNoOp(fresh);
        EXPECT_FALSE(trap.failed()) << "round " << round;
        XCloseDisplay(fresh);
    }

    // The backend goes on working.
    testx::TestWindow alive(display, 0, 10, 10, 50, 50);
    alive.show();
    alive.fill(0, 0, 50, 50, platform::rgb(1, 2, 3));
    EXPECT_EQ(backend->screen().readPixel(20, 20), platform::rgb(1, 2, 3));
}

// A point is on our own window when the topmost window shown there belongs to
// this process (its _NET_WM_PID, on the client where a window manager framed
// it, with no other machine named in its WM_CLIENT_MACHINE); a window of ours
// covered there by another's, or not shown, is not.
TEST_F(X11WindowsTest, OwnWindowsAreTheTopmostWindowsOfThisProcessShownThere) {
    const auto setPid = [&](Window w, long pid) {
        const Atom netWmPid = XInternAtom(display.get(), "_NET_WM_PID", False);
        XChangeProperty(display.get(), w, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XSync(display.get(), False);
    };
    const long ourPid = static_cast<long>(getpid());
    testx::TestWindow ours(display, 0, 40, 60, 300, 200);
    setPid(ours.id(), ourPid);
    testx::TestWindow others(display, 0, 400, 60, 200, 200);
    setPid(others.id(), ourPid + 1);
    testx::TestWindow frame(display, 0, 40, 400, 300, 200);
    testx::TestWindow client(display, frame.id(), 4, 24, 292, 172);
    client.setWmState();
    setPid(client.id(), ourPid);
    testx::TestWindow hidden(display, 0, 700, 400, 100, 100);
    setPid(hidden.id(), ourPid);
    // Our process number, but a process of another machine's.
    testx::TestWindow remote(display, 0, 400, 300, 200, 80);
    setPid(remote.id(), ourPid);
    {
        char host[] = "elsewhere.invalid";
        XTextProperty machine{};
        char* list[] = {host};
        ASSERT_TRUE(XStringListToTextProperty(list, 1, &machine));
        XSetWMClientMachine(display.get(), remote.id(), &machine);
        XFree(machine.value);
    }
    for (testx::TestWindow* w : {&ours, &others, &client, &frame, &remote}) w->show(false);
    // Shown last, so in front: another program's window over part of ours.
    testx::TestWindow cover(display, 0, 200, 100, 100, 50);
    cover.show(false);
    // A window of the program itself, as Qt shows it.
    QWidget widget;
    widget.setGeometry(900, 600, 200, 100);
    widget.show();
    for (QDeadlineTimer deadline(10000); !widget.windowHandle()->isExposed() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(widget.windowHandle()->isExposed());
    const QPoint inWidget = widget.geometry().center();

    const struct {
        const char* name;
        platform::Point at;
        bool ours;
    } cases[] = {
        {"our window", {100, 100}, true},
        {"another process's window", {450, 100}, false},
        {"a window of another machine with our process number", {450, 320}, false},
        {"ours framed by a window manager", {100, 500}, true},
        {"the frame's edge around our client", {41, 401}, true},
        {"another's window in front of ours", {250, 120}, false},
        {"ours beside that one", {250, 200}, true},
        {"our window not shown", {750, 450}, false},
        {"the bare screen", {1000, 900}, false},
        {"a Qt window of the program", {inWidget.x(), inWidget.y()}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(windows().ownWindowAt(c.at), c.ours) << c.name;
}

}  // namespace

namespace {

TEST(X11Connection, ABrokenConnectionGivesFailureValuesNotTheEnd) {
    auto connection = platform::x11::Connection::open(nullptr);
    ASSERT_TRUE(connection);
    platform::x11::X11Screen screen(*connection, nullptr);
    platform::x11::X11Input input(*connection);
    platform::x11::X11Windows windows(*connection);
    ASSERT_NE(screen.readPixel(5, 5), platform::kInvalidColour);

    // The server side goes away under the connection.
    close(ConnectionNumber(connection->display()));
    EXPECT_EQ(screen.readPixel(5, 5), platform::kInvalidColour);
    EXPECT_FALSE(connection->alive());
    platform::Frame frame;
    EXPECT_FALSE(screen.capture(0, 0, 10, 10, frame));
    ASSERT_EQ(frame.pixels.size(), 100u);
    EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 0u), 100);
    EXPECT_EQ(input.keyState(platform::key::F12), 0);
    EXPECT_FALSE(input.buttonHeld(platform::MouseButton::Left));
    input.sendButton(platform::MouseButton::Left, true);  // goes nowhere
    EXPECT_TRUE(windows.topLevelByTitle("anything").empty());
}

}  // namespace
