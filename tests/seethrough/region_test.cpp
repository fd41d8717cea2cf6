// The see-through region and the windows that use it, on Qt's offscreen
// platform (no window manager, so the windows move themselves).
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/autotrainareaunit.h"
#include "runs/positionunit.h"
#include "runs/seethrough.h"
#include "services/settingsunit.h"

namespace {

using seethrough::Part;
using seethrough::ShapeKind;

// A point in window coordinates, whether the region should contain it, and a label for the failure
// message.
struct Probe {
    int x;
    int y;
    bool inside;
    const char* why;
};

void expectProbes(const QRegion& region, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(region.contains(QPoint(p.x, p.y)), p.inside) << p.why << " (" << p.x << ", " << p.y << ")";
}

// The side frames split the width difference, the bottom frame equals the side frame and the
// caption takes the rest of the height. For a 100 by 80 window with a 90 by 60 client area, that
// gives 5 at the sides and at the bottom and 15 on top. The client area runs from (5, 15) to (94,
// 74) inclusive.
TEST(FrameRegion, TheFrameStaysAndTheClientAreaIsCutOut) {
    // 100 by 80 window, 90 by 60 client: side frame 5, top frame 80 - 60 - 5 = 15.
    const QRegion region = seethrough::frameRegion({100, 80}, {90, 60});
    expectProbes(region, {
                             {0, 0, true, "top-left corner"},
                             {50, 14, true, "last caption row"},
                             {4, 40, true, "left frame"},
                             {5, 15, false, "first client pixel"},
                             {94, 74, false, "last client pixel"},
                             {95, 74, true, "right frame"},
                             {50, 75, true, "bottom frame"},
                             {99, 79, true, "bottom-right corner"},
                             {100, 40, false, "outside the window"},
                         });
    // An odd difference leaves the extra pixel to the right frame.
    const QRegion odd = seethrough::frameRegion({101, 80}, {90, 60});
    // 101 - 90 = 11 leaves 5 on the left and 6 on the right.
    expectProbes(odd, {{4, 40, true, "left frame"}, {5, 40, false, "client"}, {95, 40, true, "wider right frame"}});
}

// Part rectangles are in client coordinates. A control adds its whole rectangle. An image adds
// only pixels whose colour differs from its top-left pixel. A shape adds its outline, and a circle
// is drawn in the largest square centred in its rectangle.
TEST(FrameRegion, ChildControlsAddTheirShapes) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);                 // the top-left pixel's colour is see-through
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 1, qRgb(9, 9, 9));

    std::vector<Part> parts(4);
    parts[0] = {.kind = Part::Kind::Control, .rect = QRect(10, 10, 20, 5), .image = {}, .shape = {}};
    parts[1] = {.kind = Part::Kind::Image, .rect = QRect(40, 40, 3, 2), .image = picture, .shape = {}};
    parts[2] = {.kind = Part::Kind::Shape, .rect = QRect(0, 30, 20, 10), .image = {}, .shape = ShapeKind::Circle};
    parts[3] = {.kind = Part::Kind::Shape, .rect = QRect(60, 0, 10, 10), .image = {}, .shape = ShapeKind::Rectangle};
    // Frame 5 at the sides, 15 on top: client (x, y) is window (x + 5, y + 15).
    const QRegion region = seethrough::frameRegion({100, 80}, {90, 60}, parts);
    expectProbes(region, {
                             {15, 25, true, "control's first pixel"},
                             {34, 29, true, "control's last pixel"},
                             {35, 29, false, "right of the control"},
                             {45, 55, false, "picture pixel in the see-through colour"},
                             {46, 55, true, "picture pixel in another colour"},
                             {47, 56, true, "second row's coloured pixel"},
                             {45, 56, false, "second row, see-through"},
                             // The circle shrinks to a 10 by 10 square in the middle of its 20 by 10 place.
                             {15, 50, true, "circle's middle"},
                             {10, 45, false, "corner of the circle's box"},
                             {6, 50, false, "left part of the place, outside the square"},
                             // Shapes reach one pixel further right and down.
                             {75, 25, true, "rectangle's extra column"},
                             {76, 25, false, "past the rectangle"},
                         });
}

// A 40 by 20 rounded rectangle at client (10, 10), which with the extra column and row covers
// window pixels 15..55 by 25..45.
TEST(FrameRegion, RoundedShapesCutTheirCorners) {
    std::vector<Part> parts(1);
    parts[0] = {.kind = Part::Kind::Shape, .rect = QRect(10, 10, 40, 20), .image = {}, .shape = ShapeKind::RoundRect};
    const QRegion region = seethrough::frameRegion({100, 80}, {90, 60}, parts);
    // Window coordinates: the box runs from (15, 25) to (55, 45).
    expectProbes(region, {{35, 35, true, "middle"}, {15, 25, false, "cut corner"}, {35, 25, true, "top edge"}});
}

// Each test gets a fresh engine state and virtual desktop. The global Settings, which a test may
// create, is deleted before the desktop is removed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        platform::install(std::make_unique<platform::VirtualDesktop>());
    }
    void TearDown() override {
        delete Settings;
        Settings = nullptr;
        platform::install(nullptr);
    }
    // Sends a mouse event straight to the widget: the position is given in widget coordinates and
    // mapped to global ones. The button that changes is always the left one, and held gives the
    // buttons down after the event.
    static void mouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButtons held) {
        const QPoint global = w.mapToGlobal(local);
        QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }
};

// clientSize is the see-through opening. clientTopLeft is in screen coordinates, the window
// position plus the frames, as the moved case shows.
TEST_F(WindowTest, PositioningWindowStartsAtTheCornerAroundA515By339Opening) {
    Trunepos window;
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.clientSize(), QSize(515, 339));
    EXPECT_EQ(window.clientTopLeft(), QPoint(window.sideFrame(), window.topFrame()));
    EXPECT_TRUE(window.mask().isEmpty()) << "no region before the first paint";
    window.show();
    EXPECT_EQ(window.pos(), QPoint(0, 0)) << "showing must not centre it";
    EXPECT_EQ(window.mask(), seethrough::frameRegion(window.size(), window.clientSize()));
    EXPECT_FALSE(window.mask().contains(window.rect().center()));
    window.move(200, 150);
    EXPECT_EQ(window.clientTopLeft(), QPoint(200 + window.sideFrame(), 150 + window.topFrame()));
}

// With the position fix setting checked, neither window sets a region, so both stay ordinary
// opaque windows.
TEST_F(WindowTest, PositionWindowFixKeepsBothWindowsPlain) {
    Settings = new TSettings();
    Settings->positionfix->setChecked(true);
    Trunepos position;
    Tautotrainarea area;
    position.show();
    area.show();
    area.resize(300, 200);
    EXPECT_TRUE(position.mask().isEmpty());
    EXPECT_TRUE(area.mask().isEmpty());
}

// A press on the caption and a move with the button held move the window by the mouse's offset,
// from (0, 0) to (37, 21).
TEST_F(WindowTest, DraggingTheCaptionMovesTheWindowWithoutAWindowManager) {
    Trunepos window;
    window.show();
    const QPoint grab(100, 8);  // on the caption
    mouse(window, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    mouse(window, QEvent::MouseMove, grab + QPoint(37, 21), Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, grab + QPoint(37, 21), Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(37, 21));
    // The mouse moving on afterwards drags nothing.
    mouse(window, QEvent::MouseMove, grab + QPoint(80, 80), Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(37, 21));
}

TEST_F(WindowTest, TheCloseButtonClosesTheWindow) {
    Trunepos window;
    window.show();
    const QPoint button = window.closeButtonRect().center();
    mouse(window, QEvent::MouseButtonPress, button, Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, button, Qt::NoButton);
    EXPECT_FALSE(window.isVisible());
}

// The window's centre is checked against the screen's after integer halving. Dragging the
// bottom-right pixel by (-112, -30) shrinks 512 by 330 to 400 by 300, and the region is rebuilt
// for the new size.
TEST_F(WindowTest, AreaWindowIsCentredAndResizedByItsEdges) {
    Tautotrainarea window;
    EXPECT_EQ(window.size(), QSize(512, 330));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.geometry().center().x() / 2, screen.center().x() / 2);
    window.show();
    const QPoint corner(window.width() - 1, window.height() - 1);
    mouse(window, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    mouse(window, QEvent::MouseMove, corner + QPoint(-112, -30), Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, corner + QPoint(-112, -30), Qt::NoButton);
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_EQ(window.mask(), seethrough::frameRegion({400, 300}, window.clientSize())) << "the region follows the size";
}

// The maximize button places the window at the game origin (gamex, gamey) with size 512 by 344,
// and the region is rebuilt for that size.
TEST_F(WindowTest, MaximizingTheAreaWindowLaysItOverTheGameView) {
    gamex = 140;
    gamey = 96;
    Tautotrainarea window;
    window.show();
    const QPoint button = window.maximizeButtonRect().center();
    mouse(window, QEvent::MouseButtonPress, button, Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, button, Qt::NoButton);
    EXPECT_EQ(window.geometry(), QRect(140, 96, 512, 344));
    EXPECT_EQ(window.mask(), seethrough::frameRegion({512, 344}, window.clientSize()));

    // Maximized by other means (the window manager): the same.
    window.move(10, 10);
    window.setWindowState(Qt::WindowMaximized);
    // Two rounds of event processing deliver the state change and the window's handling of it. The
    // window then clears the maximized flag again and keeps the game-view geometry.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.geometry(), QRect(140, 96, 512, 344));
}

}  // namespace
