#include <gtest/gtest.h>

#include <string>

#include "reference.h"
#include "screen/pictures.h"
#include "screen/textrecog.h"
#include "screen_fixture.h"

namespace {

using platform::Rect;
using platform::rgb;

const platform::Colour kPanel = rgb(62, 53, 41);

class DigitReader : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        loadglyphs();
        desk->fill({0, 0, 640, 480}, kPanel);
    }
    void TearDown() override {
        freeglyphs();
        ScreenTest::TearDown();
    }
    // Draws text as the game does: glyph after glyph, ink and shadow only.
    // Returns the x after the last glyph.
    int write(const std::string& text, int x, int y) {
        for (char c : text) {
            const Picture& g = glyphs[c == '/' ? 10 : static_cast<std::size_t>(c - '0')];
            draw(g, x, y, kGlyphDontCare);
            x += g.width;
        }
        return x;
    }
    std::string read(const Rect& area) {
        std::string s = "unset";
        readnumber(area, s);
        return s;
    }
};

TEST_F(DigitReader, GlyphsAreThePicturesRecolouredYellow) {
    const std::vector<Picture> expected = reference::glyphpictures();
    ASSERT_EQ(glyphs.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(glyphs[i].width, expected[i].width) << i;
        EXPECT_EQ(glyphs[i].height, 10) << i;
        EXPECT_EQ(glyphs[i].pixels, expected[i].pixels) << "glyph " << i;
    }
    // The program's glyph resources hold the same pictures.
    const char* const names[11] = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "BACKSLASH"};
    for (std::size_t i = 0; i < 11; ++i) {
        Picture resource = screen::loadPicture(names[i]);
        for (auto& p : resource.pixels)
            if (p != 0 && p != kGlyphDontCare) p = kGlyphInk;
        EXPECT_EQ(resource.width, glyphs[i].width) << names[i];
        EXPECT_EQ(resource.pixels, glyphs[i].pixels) << names[i];
    }
    freeglyphs();
    EXPECT_TRUE(glyphs.empty());
    EXPECT_EQ(read({0, 0, 100, 20}), "");  // without glyphs nothing is found
}

TEST_F(DigitReader, ReadsTheValueLeftOfTheSlash) {
    struct Case {
        std::string shown;
        std::string read;
    };
    const Case cases[] = {
        {"23/45", "23"}, {"7/7", "7"}, {"10/10", "10"}, {"99/99", "99"}, {"1/1", "1"},
        {"86/99", "86"}, {"45", "45"}, {"1234567890/1234567890", "1234567890"}, {"/12", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        desk->fill({0, 0, 640, 480}, kPanel);
        write(c.shown, 108, 52);
        EXPECT_EQ(read({100, 50, 300, 64}), c.read) << c.shown;
    }
}

TEST_F(DigitReader, ZeroAtTheLeftEdgeIsTheWholeValue) {
    write("0/99", 104, 52);  // the zero at x = 4 in the area
    EXPECT_EQ(read({100, 50, 170, 64}), "0");
    ASSERT_EQ(foundglyphs.size(), 1u);  // the scan ended right after it
    EXPECT_EQ(foundglyphs[0].x, 4);

    desk->fill({0, 0, 640, 480}, kPanel);
    write("0/99", 105, 52);  // x = 5: scanning goes on
    EXPECT_EQ(read({100, 50, 170, 64}), "0");
    EXPECT_EQ(foundglyphs.size(), 4u);
}

TEST_F(DigitReader, PlacesIncludeTheRightAndBottomEdges) {
    write("5", 133, 40);  // ends at x = 139, y = 49
    EXPECT_EQ(read({120, 30, 140, 50}), "5");
    EXPECT_EQ(read({120, 30, 139, 50}), "");
    EXPECT_EQ(read({120, 30, 140, 49}), "");
    EXPECT_EQ(read({133, 40, 140, 50}), "5");  // the area is exactly the glyph
    ASSERT_EQ(foundglyphs.size(), 1u);
    EXPECT_EQ(foundglyphs[0].width, 7);
    EXPECT_EQ(foundglyphs[0].height, 10);
}

TEST_F(DigitReader, RecordsCarryTheAreaSize) {
    write("42/42", 110, 53);
    EXPECT_EQ(read({100, 50, 160, 66}), "42");
    ASSERT_EQ(foundglyphs.size(), 5u);
    for (const TFoundGlyph& g : foundglyphs) {
        EXPECT_EQ(g.width, 60);
        EXPECT_EQ(g.height, 16);
        EXPECT_EQ(g.y, 3);
    }
    EXPECT_EQ(foundglyphs[0].x, 10);
    EXPECT_EQ(foundglyphs[0].ch, '4');
    EXPECT_EQ(foundglyphs[2].ch, '/');
    EXPECT_EQ(foundglyphs[2].x, 24);
}

TEST(InsideFound, StrictlyRightOfAndBelowAFoundGlyph) {
    foundglyphs = {{'4', 12, 40, 3, 1}};
    EXPECT_TRUE(insidefound(10, 2));
    EXPECT_TRUE(insidefound(42, 12));  // the area-sized record reaches far
    EXPECT_FALSE(insidefound(10, 1));
    EXPECT_FALSE(insidefound(10, 0));
    EXPECT_FALSE(insidefound(2, 2));
    EXPECT_FALSE(insidefound(3, 5));
    EXPECT_FALSE(insidefound(43, 5));
    EXPECT_FALSE(insidefound(10, 13));
    foundglyphs.clear();
}

TEST_F(DigitReader, GlyphsBelowAndRightOfAFoundOneAreSkipped) {
    // A 3 at (3, 1); a 7 lower and to the right is skipped, one on the same
    // row and one further up are kept.
    write("3", 103, 51);
    write("7", 120, 52);
    EXPECT_EQ(read({100, 50, 160, 75}), "3");
    desk->fill({0, 0, 640, 480}, kPanel);
    write("3", 103, 51);
    write("7", 120, 51);
    write("1", 140, 50);
    EXPECT_EQ(read({100, 50, 160, 75}), "371");
}

TEST_F(DigitReader, EqualXKeepsTheRecordingOrder) {
    // A 7 above a 1 at the same x: the 1 is recorded first (glyph order).
    write("7", 110, 50);
    write("1", 110, 62);
    EXPECT_EQ(read({100, 50, 150, 80}), "17");
    desk->fill({0, 0, 640, 480}, kPanel);
    write("1", 110, 50);
    write("7", 110, 62);
    EXPECT_EQ(read({100, 50, 150, 80}), "17");
}

TEST_F(DigitReader, ReadsOnlyItsArea) {
    write("12/34", 108, 52);
    const int captures = desk->captures();
    read({100, 50, 170, 64});
    EXPECT_EQ(desk->captures(), captures + 1);
    EXPECT_EQ(desk->primaryReads(), 0);
}

}  // namespace
