// The preview's caption: its size, its place, and the live redraw.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "platform/virtual/virtual_desktop.h"
#include "shots_fixture.h"

namespace {

// Gives the pixel width of the text in the caption font at the given size.
int widthAt(const QString& text, int points) { return QFontMetrics(captionfont(points)).horizontalAdvance(text); }

TEST(CaptionPlacement, FitsCentresAndSitsAboveTheBottom) {
    const QString text = "Mined my 1000th ore";
    const int w14 = widthAt(text, 14);
    ASSERT_GT(w14, 20);
    struct Case {
        const char* what;
        int pictureWidth;
        int points;  // -1: the largest size that fits
        int x;       // kAnyX: computed from the size found
    };
    constexpr int kAnyX = -99999;
    // A caption exactly as wide as the picture keeps 14 points. A leftover margin of 5 gives x = 2
    // and one of 7 gives x = 4, so halves round to the even neighbour. A narrower picture drops to
    // the largest size that still fits.
    const Case cases[] = {
        {"exactly as wide", w14, 14, 0},
        {"odd difference 5 rounds to even", w14 + 5, 14, 2},
        {"odd difference 7 rounds to even", w14 + 7, 14, 4},
        {"wide picture", w14 + 100, 14, 50},
        {"one pixel too narrow", w14 - 1, -1, kAnyX},
        {"half as wide", w14 / 2, -1, kAnyX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CaptionPlacement place = placecaption(text, QSize(c.pictureWidth, 300));
        if (c.points > 0) {
            EXPECT_EQ(place.pointSize, c.points);
        } else {
            EXPECT_LT(place.pointSize, 14);
            EXPECT_LE(widthAt(text, place.pointSize), c.pictureWidth);
            EXPECT_GT(widthAt(text, place.pointSize + 1), c.pictureWidth) << "the largest size that fits";
        }
        if (c.x != kAnyX) {
            EXPECT_EQ(place.x, c.x);
        }
        EXPECT_EQ(place.textWidth, widthAt(text, place.pointSize));
        // The caption's bottom always sits 4 pixels above the picture's bottom edge.
        EXPECT_EQ(place.y, 300 - place.textHeight - 4);
        // Centring is checked to within one pixel, allowing for the rounding of odd margins.
        EXPECT_LE(std::abs(2 * place.x + place.textWidth - c.pictureWidth), 1) << "centred";
    }
}

// Shrinking stops at 1 point even when the text still does not fit. The text is then still
// centred, so x goes negative and it overruns both edges.
TEST(CaptionPlacement, AnOverlongCaptionStopsAtOnePointAndOverrunsBothEdges) {
    const QString text(400, QChar('W'));
    const CaptionPlacement place = placecaption(text, QSize(60, 40));
    EXPECT_EQ(place.pointSize, 1);
    EXPECT_EQ(place.pixelSize, 1);
    EXPECT_GT(place.textWidth, 60);
    EXPECT_LT(place.x, 0);
    EXPECT_LE(std::abs((place.x + place.textWidth - 60) - (-place.x)), 1) << "overruns both edges equally";
}

TEST(CaptionPlacement, FontIsArialAtFourteenPointsOnTheScreen) {
    const QFont font = captionfont(14);
    EXPECT_EQ(font.family(), "Arial");
    // At 14 points the caption font carries a pixel size of 19, which is checked directly.
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
}

class PreviewTest : public ShotsTestBase {
protected:
    void SetUp() override {
        ShotsTestBase::SetUp();
        installDesktop();
        makeForms();
        // Each test starts from a solid 300x120 shot, so any drawn caption changes pixels.
        toolbar->Image1 = QImage(300, 120, QImage::Format_RGB32);
        toolbar->Image1.fill(qRgb(20, 40, 60));
    }
};

// The caption is drawn only onto the preview's picture, and it is redrawn on every edit and every
// toggle. Unchecking the option or emptying the text brings back the bare shot, and the shot
// itself never changes.
TEST_F(PreviewTest, CaptionRedrawsLiveAndNeverTouchesTheShot) {
    const QImage shot = toolbar->Image1.copy();
    picview->shouldadd->setChecked(true);
    picview->thecaption->setText("Hello");
    EXPECT_FALSE(shots::samePixels(picview->picture, shot));
    EXPECT_TRUE(shots::samePixels(toolbar->Image1, shot)) << "the shot stays bare";
    const QImage hello = picview->picture.copy();

    picview->thecaption->setText("Hello again");
    EXPECT_FALSE(shots::samePixels(picview->picture, hello));
    picview->shouldadd->setChecked(false);
    EXPECT_TRUE(shots::samePixels(picview->picture, shot));
    picview->shouldadd->setChecked(true);
    EXPECT_FALSE(shots::samePixels(picview->picture, shot));
    picview->thecaption->setText("");
    EXPECT_TRUE(shots::samePixels(picview->picture, shot)) << "an empty caption draws nothing";
}

TEST_F(PreviewTest, CaptionControlsAboveThePictureStretchToTheEdge) {
    picview->shouldadd->setVisible(true);
    picview->thecaption->setVisible(true);
    picview->thecaptionChange();
    picview->layoutpicture();
    picview->show();
    const QLineEdit* edit = picview->thecaption;
    // The picture sits 4 pixels below the caption edit, whose right edge stops 8 pixels short of
    // the window frame's width. The picture keeps its own size.
    EXPECT_EQ(picview->Image1->y(), edit->y() + edit->height() + 4);
    EXPECT_EQ(edit->x() + edit->width(), picview->frameGeometry().width() - 8);
    EXPECT_EQ(picview->Image1->size(), QSize(300, 120));
    picview->close();

    // A replay shows the bare picture from the top-left corner.
    picview->shouldadd->setVisible(false);
    picview->thecaption->setVisible(false);
    picview->layoutpicture();
    // With the caption controls hidden, the picture moves to the origin and the window shrinks to
    // the picture's size.
    EXPECT_EQ(picview->Image1->pos(), QPoint(0, 0));
    EXPECT_EQ(picview->size(), QSize(300, 120));
}

}  // namespace
