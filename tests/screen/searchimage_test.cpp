/*
 * Tests the template search and its percentage variant. It compares the integer miss budget with
 * the extended-precision reference and checks the pixel rules: template greys within 8 of (200,
 * 200, 200) match anything, and other pixels must lie within 8 in every channel. It also covers
 * the order that picks among several matches, which places are tried, what found holds afterwards
 * and the number of screen captures. Templates use channels 20..149 and the screen is mostly
 * filled with (250, 250, 250). No template pixel is within 8 of that background, and none is near
 * the don't-care grey.
 */
#include <gtest/gtest.h>

#include <random>

#include "reference.h"
#include "screen/searchimage.h"
#include "screen_fixture.h"

namespace {

using platform::Rect;
using platform::rgb;

// Worked budgets: 90 percent of 5 by 5 is 2.5, which becomes 3. 90 percent of 32 by 43 is 137.6,
// which becomes 138. 101 percent of 100 pixels gives -1, so a percentage above 100 is still
// computed rather than clamped.
TEST(MissBudget, IntegerFormulaGivesTheExtendedResult) {
    EXPECT_EQ(percentmissbudget(90, 5, 5), 3);
    EXPECT_EQ(percentmissbudget(90, 25, 10), 25);
    EXPECT_EQ(percentmissbudget(90, 32, 43), 138);
    EXPECT_EQ(percentmissbudget(90, 0, 7), 0);
    EXPECT_EQ(percentmissbudget(100, 32, 43), 0);
    EXPECT_EQ(percentmissbudget(0, 32, 43), 1376);
    EXPECT_EQ(percentmissbudget(101, 10, 10), -1);
    // At 90 percent halves go up: (W * H + 5) div 10.
    for (int w = 0; w <= 64; ++w)
        for (int h = 0; h <= 64; ++h) ASSERT_EQ(percentmissbudget(90, w, h), (w * h + 5) / 10) << w << 'x' << h;
    // Every percentage: at exact halves the 80-bit rounding goes either way,
    // depending on the sizes.
    for (int p = -3; p <= 103; ++p)
        for (int w = 0; w <= 90; ++w)
            for (int h = 0; h <= 90; h += (w % 7) + 1)
                ASSERT_EQ(percentmissbudget(p, w, h), reference::maxmiss(p, w, h)) << p << "% " << w << 'x' << h;
    // Large sizes where W * H reaches above a million, to check that the integer formula stays
    // exact there too.
    for (int p : {1, 7, 33, 65, 79, 90, 99})
        for (int w : {511, 512, 1000, 1023, 1280})
            for (int h : {343, 344, 1000, 1024})
                ASSERT_EQ(percentmissbudget(p, w, h), reference::maxmiss(p, w, h)) << p << "% " << w << 'x' << h;
}

// The second argument is the template pixel. (205, 195, 200) is within 8 of the grey and so
// matches black. (209, 200, 200) is 9 away and must be matched like a colour. triplewithin accepts
// differences of exactly 8, such as 255 against 247.
TEST(PixelRules, DontCareGreyAndTolerance) {
    EXPECT_TRUE(pixelmatches(rgb(0, 0, 0), rgb(205, 195, 200)));  // within 8 of the grey: anything goes
    EXPECT_TRUE(pixelmatches(rgb(1, 2, 3), rgb(192, 208, 200)));
    EXPECT_FALSE(pixelmatches(rgb(0, 0, 0), rgb(209, 200, 200)));  // 9 away: a real colour
    EXPECT_TRUE(pixelmatches(rgb(217, 192, 208), rgb(209, 200, 200)));
    EXPECT_FALSE(pixelmatches(rgb(218, 200, 200), rgb(209, 200, 200)));
    EXPECT_TRUE(triplewithin(rgb(8, 0, 255), rgb(0, 8, 247)));
    EXPECT_FALSE(triplewithin(rgb(9, 0, 0), rgb(0, 0, 0)));
}

class FindBitmap : public ScreenTest {
protected:
    // A template of distinct colours, far from the don't-care grey.
    static Picture texturedTemplate(int w, int h, unsigned seed = 1) {
        // A fixed seed makes every template the same from run to run; different seeds give
        // different templates of the same size.
        std::mt19937 rng(seed);
        Picture t;
        t.reset(0, 0, w, h);
        for (auto& p : t.pixels)
            p = rgb(20 + static_cast<int>(rng() % 130), 20 + static_cast<int>(rng() % 130), 20 + static_cast<int>(rng() % 130));
        return t;
    }
    void fillScreen(platform::Colour c) { desk->fill({0, 0, desk->width(), desk->height()}, c); }
};

// The copies at x = 110 beat the one at x = 130. Between the two at x = 110, the one at y = 120
// beats the one at y = 140. The returned rectangle's right and bottom are left + width and top +
// height.
TEST_F(FindBitmap, LeftmostThenTopmostPlaceWins) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(6, 4);
    draw(t, 130, 105);
    draw(t, 110, 140);
    draw(t, 110, 120);
    Rect found{};
    ASSERT_TRUE(findbitmap(t, found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{110, 120, 116, 124}));
    ASSERT_TRUE(findbitmappercent(t, found, {100, 100, 200, 150}, 90));
    EXPECT_EQ(found, (Rect{110, 120, 116, 124}));
}

// A place (x, y) is tried only while x + width < right and y + height < bottom. A 20 by 10
// template in {100, 100, 200, 150} can therefore start at x = 179 at most and y = 139 at most.
TEST_F(FindBitmap, LastColumnAndRowNeverHoldAMatch) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(20, 10);
    // Touching the right edge, then touching the bottom edge: not tried.
    draw(t, 180, 120);
    Rect found{};
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 200, 150}));
    fillScreen(rgb(250, 250, 250));
    draw(t, 150, 140);
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 200, 150}));
    // One pixel in from both: found.
    fillScreen(rgb(250, 250, 250));
    draw(t, 179, 139);
    ASSERT_TRUE(findbitmap(t, found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{179, 139, 199, 149}));

    // A template as wide as the area is never found; one pixel narrower only at offset 0.
    fillScreen(rgb(250, 250, 250));
    draw(t, 100, 100);
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 120, 120}));
    ASSERT_TRUE(findbitmap(t, found, {100, 100, 121, 120}));
    EXPECT_EQ(found, (Rect{100, 100, 120, 110}));
    // The area from x = 99 allows only x = 99, since 99 + 20 = 119 < 120, and the template is
    // drawn at x = 100.
    EXPECT_FALSE(findbitmap(t, found, {99, 100, 120, 120}));
}

// After a miss, found holds the last place tried: (179, 139), with the template's size.
TEST_F(FindBitmap, FoundAfterAMissOrWhenNothingIsTried) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(20, 10);
    Rect found{1, 2, 3, 4};
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{179, 139, 199, 149}));
    found = {1, 2, 3, 4};
    EXPECT_FALSE(findbitmappercent(t, found, {100, 100, 200, 150}, 90));
    EXPECT_EQ(found, (Rect{179, 139, 199, 149}));

    // No place at all: found keeps the caller's value, and nothing is read.
    const int captures = desk->captures();
    found = {1, 2, 3, 4};
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 120, 110}));
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 121, 110}));
    // Each of these areas is too narrow or too short for any place, so found keeps the caller's
    // value and no capture is taken.
    EXPECT_FALSE(findbitmappercent(t, found, {100, 100, 120, 111}, 90));
    EXPECT_FALSE(findbitmap(nullptr, found, {0, 0, 600, 400}));
    EXPECT_FALSE(findbitmappercent(nullptr, found, {0, 0, 600, 400}, 90));
    // One pixel wider than the 640-pixel desktop: no place is tried even though the area is wider.
    const Picture huge = flatPicture(641, 2, rgb(1, 2, 3));
    EXPECT_FALSE(findbitmap(huge, found, {0, 0, 2000, 400}));
    EXPECT_EQ(found, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(desk->captures(), captures);
}

// The screen colour (10, 20, 30) matches no template colour, so only don't-care pixels can match
// it.
TEST_F(FindBitmap, DontCarePixels) {
    fillScreen(rgb(10, 20, 30));
    // Every pixel don't-care: the first place matches.
    Rect found{};
    ASSERT_TRUE(findbitmap(flatPicture(5, 5, rgb(205, 195, 200)), found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{100, 100, 105, 105}));

    // (209, 200, 200) is a real colour that needs a screen pixel within 8.
    Picture t = flatPicture(3, 3, rgb(200, 200, 200));
    t.at(1, 1) = rgb(209, 200, 200);
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 200, 150}));
    desk->setPixel(151, 121, rgb(217, 192, 208));
    ASSERT_TRUE(findbitmap(t, found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{150, 120, 153, 123}));
    desk->setPixel(151, 121, rgb(218, 200, 200));
    EXPECT_FALSE(findbitmap(t, found, {100, 100, 200, 150}));
}

// The places for an empty template run up to (199, 149). Every such place fails the exact search,
// while the percentage search accepts the first one, because zero pixels give zero misses within a
// zero budget. An area with left equal to right has no place at all.
TEST_F(FindBitmap, EmptyTemplate) {
    const Picture empty;
    Rect found{1, 2, 3, 4};
    EXPECT_FALSE(findbitmap(empty, found, {100, 100, 200, 150}));
    EXPECT_EQ(found, (Rect{199, 149, 199, 149}));
    found = {1, 2, 3, 4};
    EXPECT_TRUE(findbitmappercent(empty, found, {100, 100, 200, 150}, 90));
    EXPECT_EQ(found, (Rect{100, 100, 100, 100}));
    found = {1, 2, 3, 4};
    EXPECT_FALSE(findbitmap(empty, found, {100, 100, 100, 150}));
    EXPECT_EQ(found, (Rect{1, 2, 3, 4}));
}

// Budgets from the cases: 3 misses at 90 percent, 0 at 100, 12 at 50, all 25 at 0. At 101 percent
// the budget still allows 0 misses, and at 104 it is negative, so not even a perfect copy is
// accepted.
TEST_F(FindBitmap, PercentageBudget) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(5, 5);
    struct Case {
        int misses;
        int percent;
        bool found;
    };
    const Case cases[] = {{3, 90, true}, {4, 90, false}, {0, 100, true}, {1, 100, false},
                          {12, 50, true}, {13, 50, false}, {25, 0, true}, {0, 101, true}, {0, 104, false}};
    for (const Case& c : cases) {
        Picture shown = t;
        // k * 7 mod 25 gives distinct pixels for k below 25, because 7 and 25 share no factor.
        // Each changed pixel is set to the background colour so it misses.
        for (int k = 0; k < c.misses; ++k) shown.pixels[static_cast<std::size_t>(k * 7 % 25)] = rgb(250, 250, 250);
        fillScreen(rgb(250, 250, 250));
        draw(shown, 140, 120);
        Rect found{};
        EXPECT_EQ(findbitmappercent(t, found, {100, 100, 200, 150}, c.percent), c.found)
            << c.misses << " misses at " << c.percent;
        // At 0 percent every place matches, so the first place in the area wins rather than the
        // drawn copy.
        if (c.found && c.percent >= 50) {
            EXPECT_EQ(found, (Rect{140, 120, 145, 125}));
        }
    }
    // Don't-care pixels never miss.
    Picture half = t;
    // 20 of the 25 template pixels become don't-care grey, and the exact search still finds the
    // unchanged copy.
    for (int k = 0; k < 20; ++k) half.pixels[static_cast<std::size_t>(k)] = rgb(200, 200, 200);
    fillScreen(rgb(250, 250, 250));
    draw(t, 140, 120);
    Rect found{};
    EXPECT_TRUE(findbitmap(half, found, {100, 100, 200, 150}));
}

TEST_F(FindBitmap, ToleranceEightAcceptsNineRejects) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(4, 3);
    for (int channel = 0; channel < 3; ++channel) {
        for (int delta : {8, -8, 9, -9}) {
            Picture shown = t;
            platform::Colour& p = shown.at(3, 2);
            // Template channels lie in 20..149, so moving one by 9 either way stays inside 0..255
            // and doesn't disturb the other channels.
            const int value = static_cast<int>((p >> (8 * channel)) & 0xFF) + delta;
            p = (p & ~(0xFFu << (8 * channel))) | (static_cast<platform::Colour>(value) << (8 * channel));
            fillScreen(rgb(250, 250, 250));
            draw(shown, 120, 110);
            Rect found{};
            EXPECT_EQ(findbitmap(t, found, {100, 100, 200, 150}), std::abs(delta) <= 8)
                << "channel " << channel << " off by " << delta;
        }
    }
}

// Each call takes exactly one capture and makes no per-pixel primary reads, even over the full
// desktop.
TEST_F(FindBitmap, OneCapturePerSearch) {
    fillScreen(rgb(250, 250, 250));
    const Picture t = texturedTemplate(8, 8);
    const int captures = desk->captures();
    Rect found{};
    findbitmap(t, found, {0, 0, 640, 480});
    findbitmappercent(t, found, {0, 0, 640, 480}, 90);
    EXPECT_EQ(desk->captures(), captures + 2);
    EXPECT_EQ(desk->primaryReads(), 0);
}

}  // namespace
