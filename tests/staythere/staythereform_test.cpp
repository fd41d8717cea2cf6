// The StayThere set-up form: the search square, the option rules and the demos.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>

#include "staythere/fixture.h"

namespace {

using StayThereForm = StayThereTest;

// The centre stays at (72, 130) and the square's corner is the centre minus range/2 with integer
// division: range 41 gives 72 − 20 = 52 and 130 − 20 = 110.
TEST_F(StayThereForm, TheSquareFollowsTheRangeAroundItsFixedCentre) {
    struct Case {
        int range;
        QRect square;
    };
    const Case cases[] = {{10, {67, 125, 10, 10}}, {100, {22, 80, 100, 100}}, {41, {52, 110, 41, 41}}};
    for (const Case& c : cases) {
        form->staythererange->setValue(c.range);
        EXPECT_EQ(form->rangeshape->geometry(), c.square) << c.range;
        EXPECT_EQ(form->rangeshape->canvas.pixel(c.range / 2, c.range / 2), 0xFFFFFFFFu);
    }
    // An emptied field leaves the square as it was.
    form->staythererange->findChild<QLineEdit*>()->setText("");
    // An empty field gives no new value, so the geometry set for range 41 remains.
    EXPECT_EQ(form->rangeshape->geometry(), (QRect{52, 110, 41, 41}));
    // The demo picture the form carries is there.
    EXPECT_EQ(form->Image1->pixmap().size(), (QSize{133, 161}));
}

// While turbo is on, spacing is pinned at 3: both 7 and 9 come back as 3, and the pattern is
// forced to the spiral with both choices locked.
TEST_F(StayThereForm, TurboLimitsTheSpacingAndForcesTheSpiral) {
    form->spacing->setValue(7);
    form->topleftcheck->setChecked(true);
    form->turbomode->setChecked(true);
    EXPECT_EQ(form->spacing->value(), 3);
    form->spacing->setValue(9);
    EXPECT_EQ(form->spacing->value(), 3);
    EXPECT_TRUE(form->spiralcheck->isChecked());
    EXPECT_FALSE(form->topleftcheck->isChecked());
    EXPECT_FALSE(form->spiralcheck->isEnabled());
    EXPECT_FALSE(form->topleftcheck->isEnabled());

    // Off again: spacing 3 of up to 10, both patterns offered, neither checked.
    form->spacing->setValue(1);
    form->turbomode->setChecked(false);
    EXPECT_EQ(form->spacing->value(), 3);
    EXPECT_EQ(form->spacing->maximum(), 10);
    EXPECT_TRUE(form->spiralcheck->isEnabled());
    EXPECT_TRUE(form->topleftcheck->isEnabled());
    EXPECT_FALSE(form->spiralcheck->isChecked());
    EXPECT_FALSE(form->topleftcheck->isChecked());
    // The user can still pick one, and then only one.
    form->topleftcheck->click();
    form->spiralcheck->click();
    EXPECT_TRUE(form->spiralcheck->isChecked());
    EXPECT_FALSE(form->topleftcheck->isChecked());
}

// Turning off the advanced option greys out its controls but keeps their values, so turning it
// back on restores them as they were.
TEST_F(StayThereForm, WithoutStayTherePlusItsOwnOptionsAreDisabledButKept) {
    form->failmax->setValue(6);
    form->turbomode->setChecked(true);
    form->staythereadvanced->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(form->failmax), static_cast<QWidget*>(form->faillabel1),
                       static_cast<QWidget*>(form->faillabel2), static_cast<QWidget*>(form->turbomode)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(form->failmax->value(), 6);
    EXPECT_TRUE(form->turbomode->isChecked());
    form->staythereadvanced->setChecked(true);
    EXPECT_TRUE(form->failmax->isEnabled());
}

// Button1 hides the form; an empty fail count is replaced with 2, while a number the user typed is
// kept.
TEST_F(StayThereForm, OkPutsTwoIntoAFailCountThatIsNoNumber) {
    form->show();
    form->failmax->setValue(5);
    form->Button1->click();
    EXPECT_EQ(form->failmax->value(), 5);
    EXPECT_FALSE(form->isVisible());

    form->show();
    form->failmax->findChild<QLineEdit*>()->setText("");
    form->Button1->click();
    EXPECT_EQ(form->failmax->text(), "2");
    EXPECT_FALSE(form->isVisible());
}

TEST(StayThereDemoPaths, TheDemosVisitTheSpiralAndEveryPointOfTheSquare) {
    // For range 10 the spiral starts at (5, 5), half the range, and each leg grows by one every
    // turn.
    const std::vector<platform::Point> spiral = TStaytheresetup::spiralpath(10);
    ASSERT_GE(spiral.size(), 7u);
    // Centre, then left 1, up 1, right 2, down 2, left 3 ...
    const std::vector<std::pair<int, int>> first{{5, 5}, {4, 5}, {4, 4}, {5, 4}, {6, 4}, {6, 5}, {6, 6}};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(spiral[i].x, first[i].first) << i;
        EXPECT_EQ(spiral[i].y, first[i].second) << i;
    }
    // It stops after the round that reached x >= 10: five rounds from x = 5.
    EXPECT_EQ(spiral.back().x, 10);
    // Each round adds 8 points more than the one before: 6, 14, 22, 30, 38.
    EXPECT_EQ(spiral.size(), 1u + 6u + 14u + 22u + 30u + 38u);

    const std::vector<platform::Point> rows = TStaytheresetup::topleftpath(10);
    EXPECT_EQ(rows.size(), 11u * 11u);  // 0..10 both ways, the centre first instead of in its place
    EXPECT_EQ(rows[1].x, 0);
    EXPECT_EQ(rows[1].y, 0);
    EXPECT_EQ(rows.back().x, 10);
    EXPECT_EQ(rows.back().y, 10);
}

// With range 12 and spacing 4, the grid points are those whose x and y are multiples of 4; the
// centre (6, 6) is green from the moment the demo starts.
TEST_F(StayThereForm, TheDemoAnimatesWithoutBlockingAndDrawsTheGridPoints) {
    form->staythererange->setValue(12);
    form->spacing->setValue(4);
    form->topleftcheck->setChecked(true);
    form->demo1->click();
    // The click returned at once: the demo draws on a timer.
    EXPECT_TRUE(form->demorunning());
    EXPECT_EQ(form->rangeshape->canvas.pixel(6, 6), 0xFF00FF00u);  // the centre

    QElapsedTimer waited;
    waited.start();
    // Pumps the event loop so the demo's timer can fire, giving up after 5 seconds so that a demo
    // which never ends fails the test instead of hanging it.
    while (form->demorunning() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_FALSE(form->demorunning());
    const QImage& canvas = form->rangeshape->canvas;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool grid = x % 4 == 0 && y % 4 == 0;
            // For example, (4, 8) must be black, (5, 8) white and (6, 6) green.
            const QRgb expected = x == 6 && y == 6 ? 0xFF00FF00u : grid ? 0xFF000000u : 0xFFFFFFFFu;
            EXPECT_EQ(canvas.pixel(x, y), expected) << x << "," << y;
        }
}

}  // namespace
