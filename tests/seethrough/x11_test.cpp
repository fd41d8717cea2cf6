// The see-through positioning window on a real X server: the game behind shows
// through the opening and clicks there reach it, while the frame stays ours.
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "runs/autotrainareaunit.h"
#include "runs/positionunit.h"

namespace {

// The one colour the fake game paints everywhere. A screen pixel of exactly this colour means the
// game shows through at that point, and any other colour means something covers it there.
const QColor kGameColour(30, 160, 60);

// Stands in for the game: one colour, counting the clicks it receives.
class FakeGame : public QWidget {
public:
    FakeGame() {
        setWindowFlags(Qt::FramelessWindowHint);
        // It sits at the screen's top-left, so its own coordinates are screen coordinates and the
        // windows shown later lie over it.
        setGeometry(0, 0, 700, 500);
    }
    // Counts every press that reaches the fake game. The click test reads it to tell whether a
    // click passed through the opening.
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kGameColour); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Runs a local event loop for ms milliseconds, so pending exposes, paints and input are handled
// before the next check. It returns only once the timer quits the loop.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls up to 100 times, 20 ms apart (about two seconds), until the native window exists and is
// exposed. False means the server never showed it.
bool waitExposed(QWidget& w) {
    for (int i = 0; i < 100; ++i) {
        if (w.windowHandle() != nullptr && w.windowHandle()->isExposed()) return true;
        settle(20);
    }
    return false;
}

// GRINDOLET_SHOT_DIR keeps the screenshots for a look by eye.
QImage grabScreen(const char* name) {
    // Grabbing window 0 takes the whole root window. The shot therefore holds the game and the
    // window as the screen shows them, in screen coordinates.
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (const char* dir = std::getenv("GRINDOLET_SHOT_DIR")) shot.save(QString(dir) + "/" + name + ".png");
    return shot;
}

class SeeThroughX11 : public ::testing::Test {
protected:
    void SetUp() override {
        // Any platform other than xcb skips the test rather than failing it.
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
        game.show();
        ASSERT_TRUE(waitExposed(game));
        // The game is shown and exposed first, then the window is shown and raised, so the window
        // lies on top. The 300 ms lets both finish painting before a test grabs the screen.
        window.show();
        ASSERT_TRUE(waitExposed(window));
        window.raise();
        settle(300);
    }
    FakeGame game;
    Trunepos window;
};

TEST_F(SeeThroughX11, TheGameShowsThroughTheOpeningAndTheFrameIsDrawn) {
    const QImage shot = grabScreen("runepos");
    const QPoint inside = window.clientTopLeft() + QPoint(257, 170);
    EXPECT_EQ(shot.pixelColor(inside), kGameColour) << "the opening must show the game";
    // The corner pixel checks that the opening begins exactly at clientTopLeft, with no row or
    // column of frame left inside it.
    EXPECT_EQ(shot.pixelColor(window.clientTopLeft()), kGameColour) << "the opening's first pixel";
    // The caption bar is ours: dark blue, not the game.
    const QColor caption = shot.pixelColor(window.pos() + QPoint(10, window.sideFrame() + 2));
    EXPECT_NE(caption, kGameColour);
    EXPECT_GT(caption.blue(), caption.green());
    // The frame beside the opening too.
    EXPECT_NE(shot.pixelColor(window.pos() + QPoint(1, window.height() / 2)), kGameColour);
}

TEST_F(SeeThroughX11, ClicksInTheOpeningReachTheWindowBehind) {
    std::unique_ptr<platform::Platform> desk;
    try {
        desk = platform::makeDefault();
    } catch (const std::exception& e) {
        // Making the input backend may throw; that case skips the test instead of failing it.
        GTEST_SKIP() << "no X11 input backend: " << e.what();
    }
    // Each click moves the cursor, then presses and releases the left button. It then waits 200 ms
    // so the events are delivered before presses is read.
    auto click = [&](QPoint at) {
        desk->input().setCursorPos(at.x(), at.y());
        desk->input().sendButton(platform::MouseButton::Left, true);
        desk->input().sendButton(platform::MouseButton::Left, false);
        settle(200);
    };
    click(window.clientTopLeft() + QPoint(200, 200));
    EXPECT_EQ(game.presses, 1) << "a click in the opening";
    click(window.pos() + QPoint(window.width() / 2, window.sideFrame() + 2));
    // Still 1 after the caption click: the press there must not reach the game.
    EXPECT_EQ(game.presses, 1) << "a click on the caption is the window's own";
}

TEST_F(SeeThroughX11, TheAreaWindowIsSeeThroughToo) {
    // Hidden so that only the area window lies over the game.
    window.hide();
    Tautotrainarea area;
    area.move(60, 40);
    area.show();
    ASSERT_TRUE(waitExposed(area));
    settle(300);
    const QImage shot = grabScreen("autotrainarea");
    const QPoint opening = area.clientTopLeft();
    EXPECT_EQ(shot.pixelColor(opening + QPoint(area.clientSize().width() / 2, area.clientSize().height() / 2)),
              kGameColour);
    // maximizeButtonRect is window-relative here, since the window's position is added. Its centre
    // must not show the game.
    EXPECT_NE(shot.pixelColor(area.pos() + area.maximizeButtonRect().center()), kGameColour);
}

}  // namespace
