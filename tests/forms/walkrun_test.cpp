// The walking runs' small operations on a painted desktop: nearness, the click
// correction beside walls and object crosses, the player's recording beside
// the landmark, the bank window's item moves and closing, the banker's text.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>

#include "forms/forms_fixture.h"
#include "screen/searchimage.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::rgb;

constexpr Point kOrigin{100, 50};
constexpr Rect kMinimap{100 + 353, 50 + 36, 100 + 507, 50 + 187};  // inclusive ends
constexpr platform::Colour kCyan = rgb(0, 255, 255);

class WalkRunTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        gamex = kOrigin.x;
        gamey = kOrigin.y;
        desktop->fill({0, 0, desktop->width(), desktop->height()}, rgb(15, 72, 0));
        Randomize(7);
    }
    void paint(const TImage& picture, Point screen) {
        for (int y = 0; y < picture.Picture.height; ++y)
            for (int x = 0; x < picture.Picture.width; ++x) {
                const platform::Colour c = picture.Picture.at(x, y);
                if ((c & 0xFFFFFFu) != kDontCare) desktop->setPixel(screen.x + x, screen.y + y, c);
            }
    }
    std::string lastlog() const {
        const QStringList lines = rune->Logwin->toPlainText().split('\n', Qt::SkipEmptyParts);
        if (lines.isEmpty()) return {};
        const QString l = lines.back();
        return l.mid(l.indexOf("] ") + 2).toStdString();
    }
    int presses() const {
        int n = 0;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            n += e.kind == platform::InputEvent::Kind::ButtonDown;
        return n;
    }
    std::vector<Point> pressedAt() const {
        std::vector<Point> out;
        Point at{};
        for (const platform::InputEvent& e : desktop->syntheticEvents()) {
            if (e.kind == platform::InputEvent::Kind::Move) at = {e.x, e.y};
            if (e.kind == platform::InputEvent::Kind::ButtonDown) out.push_back(at);
        }
        return out;
    }
    void choose(int modeindex, int miningsite, int fishingsite) {
        rune->ChoiceBox->setCurrentIndex(modeindex);
        bankrun->miningsite->setCurrentIndex(miningsite);
        bankrun->fishingsite->setCurrentIndex(fishingsite);
    }
};

TEST_F(WalkRunTest, NearnessIsStrictAndTakesThePointsInterleaved) {
    const struct {
        int cx, px, cy, py, dx, dy;
        bool near;
    } cases[] = {
        {431, 431, 112, 112, 15, 7, true},   // on the centre
        {431, 445, 112, 118, 15, 7, true},   // one inside each limit
        {431, 446, 112, 112, 15, 7, false},  // exactly dx to the side
        {431, 416, 112, 112, 15, 7, false},  // exactly dx to the other side
        {431, 431, 112, 119, 15, 7, false},  // exactly dy below
        {431, 431, 112, 105, 15, 7, false},  // exactly dy above
        {10, 20, 100, 100, 15, 7, true},     // x apart by 10, y equal: the order of the arguments matters
        {10, 100, 20, 100, 15, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isnear(c.cx, c.px, c.cy, c.py, c.dx, c.dy), c.near)
            << c.cx << "," << c.px << "," << c.cy << "," << c.py;
}

TEST_F(WalkRunTest, AvoidKeepsAFreePointAndMovesOffWallsAndCrosses) {
    const Point free{kMinimap.left + 50, kMinimap.top + 50};
    Point target{};
    bankrun->avoid(free.x, free.y, target);
    EXPECT_EQ(target, free);
    EXPECT_EQ(lastlog(), "");  // nothing logged

    // A wall-coloured neighbour does not block; a cross beside the point does.
    desktop->setPixel(free.x + 1, free.y, Tbankrun::kWallColour);
    bankrun->avoid(free.x, free.y, target);
    EXPECT_EQ(target, free);
    desktop->setPixel(free.x - 1, free.y - 1, kCyan);
    bankrun->avoid(free.x, free.y, target);
    EXPECT_NE(target, free);
    EXPECT_LE(std::abs(target.x - free.x), 1);
    EXPECT_LE(std::abs(target.y - free.y), 1);
    EXPECT_EQ(lastlog(), "Avoided object at 403, 86 with correction " + std::to_string(target.x - free.x) + ", " +
                             std::to_string(target.y - free.y));

    // The point's own pixel in the wall colour blocks it.
    const Point wall{kMinimap.left + 80, kMinimap.top + 20};
    desktop->setPixel(wall.x, wall.y, Tbankrun::kWallColour);
    bankrun->avoid(wall.x, wall.y, target);
    EXPECT_NE(target, wall);
    EXPECT_NE(desktop->readPixel(target.x, target.y), Tbankrun::kWallColour);
}

TEST_F(WalkRunTest, AvoidClampsAPointOutsideTheMinimapOntoItsBorder) {
    Point target{};
    bankrun->avoid(kMinimap.right + 10, kMinimap.top + 40, target);
    EXPECT_EQ(target.x, kMinimap.right);
    EXPECT_LE(std::abs(target.y - (kMinimap.top + 40)), 1);
    EXPECT_EQ(lastlog(), "Avoided object at 517, 76 with correction -10, " +
                             std::to_string(target.y - (kMinimap.top + 40)));
}

TEST_F(WalkRunTest, AvoidSurroundedByCrossesUsesTheLastTry) {
    const Point p{kMinimap.left + 60, kMinimap.top + 60};
    desktop->fill({p.x - 3, p.y - 3, p.x + 4, p.y + 4}, kCyan);
    Point target{};
    bankrun->avoid(p.x, p.y, target);
    EXPECT_LE(std::abs(target.x - p.x), 1);
    EXPECT_LE(std::abs(target.y - p.y), 1);
    EXPECT_EQ(lastlog().rfind("Avoided object at 413, 96 with correction ", 0), 0u);
}

TEST_F(WalkRunTest, RecordingStoresThePlayersOffsetFromTheLandmark) {
    choose(mode::Rockpick, 0, 0);
    const Point landmark{kMinimap.left + 90, kMinimap.top + 60};
    const Point marker{kMinimap.left + 76, kMinimap.top + 74};
    paint(bankrun->swvarrocklandmark, landmark);
    paint(bankrun->player, marker);
    ASSERT_TRUE(bankrun->recordplayer());
    EXPECT_EQ(bankrun->currentlandmark, &bankrun->swvarrocklandmark);
    EXPECT_EQ(bankrun->landmarkpos, (Point{landmark.x - gamex, landmark.y - gamey}));
    EXPECT_EQ(bankrun->playeroffset, (Point{-14, 14}));
    EXPECT_EQ(rune->instruct->text().toStdString(), "Found landmark and player");
    EXPECT_EQ(desktop->nowMs(), 1000);  // a second at the parking point first

    // The marker gone: still a success, the offset stays.
    desktop->fill({marker.x, marker.y, marker.x + 5, marker.y + 5}, rgb(15, 72, 0));
    ASSERT_TRUE(bankrun->recordplayer());
    EXPECT_EQ(bankrun->playeroffset, (Point{-14, 14}));
    EXPECT_EQ(rune->instruct->text().toStdString(), "Finding player");

    // Another mode keeps the landmark; no landmark on the minimap: False.
    choose(mode::AutoCook, 1, 0);
    bankrun->decidelandmark();
    EXPECT_EQ(bankrun->currentlandmark, &bankrun->swvarrocklandmark);
    choose(mode::Rockpick, 1, 0);
    EXPECT_FALSE(bankrun->recordplayer());
    EXPECT_EQ(bankrun->currentlandmark, &bankrun->barbvilllandmark);
    EXPECT_EQ(bankrun->playeroffset, (Point{-14, 14}));
}

TEST_F(WalkRunTest, GroundPatchLandmarksAreFoundByPercentageInAnyMode) {
    // Rimmington's patch with a few pixels spoilt: found by percentage only.
    TImage spoilt = bankrun->rimmingtongroundmat;
    for (int i = 0; i < 20; ++i) spoilt.Picture.at(10, i) = rgb(255, 0, 0);
    const Point at{kMinimap.left + 20, kMinimap.top + 20};
    paint(spoilt, at);
    choose(mode::Rockpick, 3, 0);
    EXPECT_TRUE(bankrun->recordplayer());
    EXPECT_EQ(bankrun->landmarkpos, (Point{at.x - gamex, at.y - gamey}));
    // The same patch as the landmark of a fully searched site is not found.
    bankrun->currentlandmark = nullptr;
    choose(mode::Rockpick, 0, 0);
    bankrun->swvarrocklandmark = bankrun->rimmingtongroundmat;
    EXPECT_FALSE(bankrun->recordplayer());
}

TEST_F(WalkRunTest, BankObjectClicksTheOptionAtMostCountTimes) {
    const Point item{kOrigin.x + 100, kOrigin.y + 60};
    const Point option{kOrigin.x + 270, kOrigin.y + 265};
    paint(bankrun->tin, item);
    // The option turns red under the cursor once clicked, as the game's does.
    desktop->setInputListener([&](const platform::InputEvent& e) {
        if (e.kind == platform::InputEvent::Kind::ButtonDown && desktop->cursorPos().y > option.y)
            paint(bankrun->redone, option);
    });
    const struct {
        int count;
        int presses;
    } cases[] = {{0, 0}, {1, 2}, {15, 16}};
    for (const auto& c : cases) {
        desktop->clearEvents();
        paint(bankrun->whiteone, option);
        bankrun->bankobject(bankrun->tin, true, c.count);
        EXPECT_EQ(presses(), c.presses) << "count " << c.count;
    }
    // The option is found again after each click, so every press after the
    // item's lands on the option's centre.
    const std::vector<Point> at = pressedAt();
    ASSERT_EQ(at.size(), 16u);
    EXPECT_EQ(at[0], (Point{item.x + 5, item.y + 5}));
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i], (Point{kOrigin.x + 279, kOrigin.y + 270}));
}

TEST_F(WalkRunTest, BankObjectWithdrawsThroughTheHigherOptionAndGivesUpOnAMissingItem) {
    paint(bankrun->coal, {kOrigin.x + 200, kOrigin.y + 100});
    paint(bankrun->whiteone, {kOrigin.x + 270, kOrigin.y + 240});
    desktop->clearEvents();
    bankrun->bankobject(bankrun->coal, false, 1);
    const std::vector<Point> at = pressedAt();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1], (Point{kOrigin.x + 279, kOrigin.y + 245}));

    // Missing item: one retry 4 s later, then the log line; nothing clicked.
    desktop->clearEvents();
    const std::int64_t before = desktop->nowMs();
    bankrun->bankobject(bankrun->iron, true, -1);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(desktop->nowMs() - before, 4000);
    EXPECT_EQ(lastlog(), "Bank Run - Could not find ore!");
}

TEST_F(WalkRunTest, CloseBankClicksOnlyWhenTheCloseTextShows) {
    bankrun->closebank();
    EXPECT_EQ(presses(), 0);
    paint(bankrun->closebankpic, {kOrigin.x + 380, kOrigin.y + 2});
    bankrun->closebank();
    EXPECT_EQ(pressedAt(), (std::vector<Point>{{kOrigin.x + 420, kOrigin.y + 10}}));
}

TEST_F(WalkRunTest, BankerTextMovesTheCursorOnlyForAPointWithBothCoordinates) {
    const struct {
        Point point;
        bool moves;
    } cases[] = {{{0, 5}, false}, {{5, 0}, false}, {{0, 0}, false}, {{300, 200}, true}};
    for (const auto& c : cases) {
        desktop->clearEvents();
        findbankertext(bankrun->banker, c.point);
        EXPECT_EQ(desktop->syntheticEvents().size(), c.moves ? 1u : 0u) << c.point.x << "," << c.point.y;
    }
}

TEST_F(WalkRunTest, TheTestButtonsRecordAndShowWhereTheWalkHomeAims) {
    choose(mode::Rockpick, 2, 0);
    const Point patch{kMinimap.left + 30, kMinimap.top + 20};
    paint(bankrun->sevarrockgroundmat, patch);
    paint(bankrun->player, {patch.x + 70, patch.y + 65});
    bankrun->Button10->click();  // "record"
    // The blotchy patch matches by percentage a pixel off too; the leftmost place wins.
    const Point found{bankrun->landmarkpos.x + gamex, bankrun->landmarkpos.y + gamey};
    EXPECT_LE(std::abs(found.x - patch.x), 1);
    EXPECT_LE(std::abs(found.y - patch.y), 1);
    const Point offset{patch.x + 70 - found.x, patch.y + 65 - found.y};
    EXPECT_EQ(bankrun->playeroffset, offset);
    bankrun->playeroffset = {};
    bankrun->Button8->click();
    EXPECT_EQ(bankrun->playeroffset, offset);
    EXPECT_FALSE(bankrun->Button8->isVisible() || bankrun->Button9->isVisible() || bankrun->Button10->isVisible() ||
                 bankrun->Panel1->isVisible());

    // Button9: a blue spot over the recorded place until the secondary button.
    QRect spot;
    const std::int64_t start = desktop->nowMs();
    desktop->at(start + 300, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->size() == QSize(4, 4)) spot = w->geometry();
    });
    desktop->at(start + 500, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    bankrun->Button9->click();
    EXPECT_EQ(spot, QRect(patch.x + 70, patch.y + 65, 4, 4));
    EXPECT_EQ(presses(), 0);
    EXPECT_LE(desktop->nowMs() - start, 600);
}

TEST_F(WalkRunTest, BankerSearchSkipsTheTopRightCornerAndKeepsTheReLogonWatchdog) {
    // Black only in the skipped corner: never moved to, the watchdog never runs.
    desktop->fill({kOrigin.x + 301, kOrigin.y, kOrigin.x + 500, kOrigin.y + 40}, rgb(0, 0, 0));
    desktop->at(2000, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    Point point{1, 1};
    bankrun->findbanker(point);
    EXPECT_EQ(point, (Point{0, 0}));
    EXPECT_TRUE(desktop->syntheticEvents().empty());
    EXPECT_EQ(relogonref, 0);
    desktop->userButton(platform::MouseButton::Right, false);

    // All black, no banker text: every probe waits 400 ms; the first starts the
    // ReLogon interval, a later one past it logs on and the status comes back.
    desktop->fill({kOrigin.x, kOrigin.y, kOrigin.x + 512, kOrigin.y + 344}, rgb(0, 0, 0));
    relogonactive = true;
    relogonmins = 0;
    relogonsecs = 1;
    int logons = 0;
    standins.autologonscript = [&] {
        ++logons;
        rune->setInstruct("Logging on");
        relogonref = 0;
        return true;
    };
    rune->setInstruct("Finding banker..");
    const std::int64_t start = desktop->nowMs();
    desktop->at(start + 3000, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    bankrun->findbanker(point);
    EXPECT_EQ(point, (Point{0, 0}));
    EXPECT_GE(logons, 1);
    EXPECT_EQ(rune->instruct->text().toStdString(), "Finding banker..");
    for (const platform::InputEvent& e : desktop->syntheticEvents())
        EXPECT_FALSE(e.x > kOrigin.x + 300 && e.y < kOrigin.y + 40) << e.x << "," << e.y;
}

// The banker search called by the test itself, outside runUntil, on a
// screen without a banker and without the user's stop: the desktop's watch
// fails the test at once instead of letting it search until the runner's
// time-out.
TEST_F(WalkRunTest, ABankerSearchWhoseStopNeverComesFailsItsTestAtOnce) {
    desktop->fill({kOrigin.x, kOrigin.y, kOrigin.x + 512, kOrigin.y + 344}, rgb(0, 0, 0));
    const std::int64_t asked = desktop->nowMs();
    Point point{1, 1};
    std::string failure;
    try {
        bankrun->findbanker(point);
    } catch (const platform::RunDidNotEnd& e) {
        failure = e.what();
    }
    EXPECT_NE(failure.find("its test ran the clock to (called outside runUntil)"), std::string::npos) << failure;
    EXPECT_LE(desktop->nowMs(), asked + testsupport::kTestWatch.pastAsked_ms + 1000);
}

TEST_F(WalkRunTest, TheGeneralWalksFollowThePathUntilTheTargetOrTheButton) {
    const Point path{kMinimap.left + 70, kMinimap.top + 10};
    desktop->setPixel(path.x, path.y, rgb(64, 64, 64));
    // Path only: one click on it, then the hold ends the walk after the 5 s wait.
    desktop->at(3000, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    desktop->endAt(60000);  // a walk that missed the button still ends here
    bankrun->dowalk(bankrun->guardhouse, rgb(72, 68, 72), true, true, false);
    EXPECT_EQ(pressedAt(), (std::vector<Point>{path}));
    EXPECT_EQ(desktop->nowMs(), 6300);
    desktop->userButton(platform::MouseButton::Right, false);

    // The target already shows: back after the second at the parking point.
    desktop->clearEvents();
    paint(bankrun->guardhouse, {kMinimap.left + 10, kMinimap.top + 100});
    std::int64_t start = desktop->nowMs();
    bankrun->dowalk(bankrun->guardhouse, rgb(72, 68, 72), true, true, false);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(desktop->nowMs() - start, 1000);

    // The colour walk ends on its target colour the same way.
    desktop->setPixel(kMinimap.left + 5, kMinimap.top + 5, Tbankrun::kBankColour);
    start = desktop->nowMs();
    bankrun->dowalkcolour(Tbankrun::kBankColour, rgb(72, 68, 72), true, true, false);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(desktop->nowMs() - start, 1000);
}

TEST_F(WalkRunTest, WalkHomeWithNoLandmarkEverChosenReturnsWithALine) {
    choose(mode::AutoCook, 0, 0);
    bankrun->gohome(false);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(lastlog(), "Bank Run - No landmark to walk back to");
}

}  // namespace
