/*
 * Checks the minimap cell test, the per-channel colour rule and the colour search against worked
 * cases. The search cases cover the order of each of the eight scan directions, the inclusive
 * bounds of the area, a miss leaving the point untouched, and the two passes of a sector-limited
 * search. The last test counts screen captures and per-pixel reads to show that one search takes a
 * single capture. Each fixture test starts on a fresh 640 by 480 virtual desktop, and TearDown
 * resets the engine state that holds gamex and gamey.
 */
#include <gtest/gtest.h>

#include <climits>

#include "screen/searchcolour.h"
#include "screen_fixture.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::rgb;

// Mid grey, so each channel can be moved up or down by the tolerance without leaving 0..255.
const platform::Colour kTarget = rgb(100, 100, 100);

// The nine cells are three columns, 353..404, 404..456 and 456..508, and three rows, 36..87,
// 87..137 and 137..187, all inclusive. A point on a shared line such as x = 404 or y = 87 lies in
// the cells on both sides.
TEST(MinimapSectors, CellsShareTheirBorders) {
    struct Case {
        int x, y;
        TMinimapSectors sectors;
        bool inside;
    };
    // Each case gives a point, a set of cells and whether the point lies in at least one of them;
    // the last two cases are the empty set and a mask whose only bit lies above the cells.
    const Case cases[] = {
        {404, 87, {msCentre}, true},  {404, 87, {msTopLeft}, true},   {404, 87, {msTop}, true},
        {404, 87, {msLeft}, true},    {404, 87, {msRight}, false},    {403, 87, {msTopLeft}, true},
        {403, 87, {msLeft}, true},    {403, 87, {msCentre}, false},   {403, 87, {msTop}, false},
        {353, 36, {msTopLeft}, true}, {352, 36, {msTopLeft}, false},  {353, 35, {msTopLeft}, false},
        {508, 187, {msBottomRight}, true}, {509, 187, {msBottomRight}, false},
        {508, 188, {msBottomRight}, false}, {456, 137, {msCentre}, true}, {456, 137, {msBottomRight}, true},
        {430, 160, {msBottom, msBottomLeft}, true}, {380, 160, {msBottom, msBottomLeft}, true},
        {480, 160, {msBottom, msBottomLeft}, false}, {430, 100, {msBottom, msBottomLeft}, false},
        {-5000, 9999, {}, true},  // the empty set places no limit
        {430, 100, TMinimapSectors::fromBits(0x200), false},  // bits above the nine cells name none
    };
    for (const Case& c : cases)
        EXPECT_EQ(insectors(c.x, c.y, c.sectors), c.inside) << c.x << ',' << c.y << " set " << c.sectors.bits;
    // The set is a bit mask, so bottom plus bottom left gives 136, which is 128 + 8.
    EXPECT_EQ((TMinimapSectors{msBottom, msBottomLeft}).bits, 136);
}

// The tolerance is compared with each channel's absolute difference and includes its end: 108 and
// 92 are 8 from 100 and match, 109 and 91 are 9 away and don't. The top byte is ignored, INT_MAX
// matches any pair, and -1 rejects even equal colours.
TEST(ColourMatch, ToleranceIsInclusivePerChannel) {
    EXPECT_TRUE(coloursmatch(rgb(108, 92, 100), kTarget, 8));
    EXPECT_FALSE(coloursmatch(rgb(109, 100, 100), kTarget, 8));
    EXPECT_FALSE(coloursmatch(rgb(100, 91, 100), kTarget, 8));
    EXPECT_FALSE(coloursmatch(rgb(100, 100, 109), kTarget, 8));
    EXPECT_TRUE(coloursmatch(kTarget, kTarget, 0));
    EXPECT_FALSE(coloursmatch(rgb(101, 100, 100), kTarget, 0));
    EXPECT_TRUE(coloursmatch(kTarget | 0xFF000000u, kTarget, 0));
    EXPECT_TRUE(coloursmatch(rgb(255, 0, 255), rgb(0, 255, 0), INT_MAX));
    EXPECT_FALSE(coloursmatch(kTarget, kTarget, -1));
}

using FindColour = ScreenTest;

// With pixels at (10, 10) and (20, 5), a column-major search meets x = 10 first when going left to
// right and x = 20 first when going right to left, whatever the vertical direction. A row-major
// search meets y = 5 first from the top and y = 10 first from the bottom.
TEST_F(FindColour, EachScanOrderFindsItsFirstPixel) {
    desk->setPixel(10, 10, kTarget);
    desk->setPixel(20, 5, kTarget);
    struct Case {
        bool topToBottom, leftToRight, columnMajor;
        Point expected;
    };
    const Case cases[] = {
        {true, true, true, {10, 10}},   {false, true, true, {10, 10}},  {true, false, true, {20, 5}},
        {false, false, true, {20, 5}},  {true, true, false, {20, 5}},   {true, false, false, {20, 5}},
        {false, true, false, {10, 10}}, {false, false, false, {10, 10}},
    };
    for (const Case& c : cases) {
        Point pt{-1, -1};
        EXPECT_TRUE(findcolour(kTarget, pt, {0, 0, 30, 30}, c.topToBottom, c.leftToRight, c.columnMajor, 0, {}));
        EXPECT_EQ(pt, c.expected) << c.topToBottom << c.leftToRight << c.columnMajor;
    }
}

// The area's right and bottom values are pixels inside it, so (30, 40) is found in {20, 25, 30,
// 40} but not when either end is cut by one.
TEST_F(FindColour, BothEndsOfTheAreaCount) {
    desk->setPixel(30, 40, kTarget);
    Point pt;
    EXPECT_TRUE(findcolour(kTarget, pt, {20, 25, 30, 40}, true, true, false, 0, {}));
    EXPECT_EQ(pt, (Point{30, 40}));
    EXPECT_FALSE(findcolour(kTarget, pt, {20, 25, 29, 40}, true, true, false, 0, {}));
    EXPECT_FALSE(findcolour(kTarget, pt, {20, 25, 30, 39}, true, true, false, 0, {}));
    // A single pixel area, and an inverted one that holds no pixel.
    EXPECT_TRUE(findcolour(kTarget, pt, {30, 40, 30, 40}, true, true, true, 0, {}));
    const int before = desk->captures();
    // An inverted area takes no screen capture, as the unchanged counter shows.
    EXPECT_FALSE(findcolour(kTarget, pt, {31, 40, 30, 40}, true, true, true, 0, {}));
    EXPECT_EQ(desk->captures(), before);
}

// Starting the area at x = 51 leaves out the pixel at (50, 60), so the pixel at (52, 60), 9 off in
// red, can be tested on its own against tolerances 9 and 8.
TEST_F(FindColour, ToleranceEightAcceptsEightRejectsNine) {
    desk->setPixel(50, 60, rgb(108, 92, 100));
    desk->setPixel(52, 60, rgb(109, 100, 100));
    Point pt;
    EXPECT_TRUE(findcolour(kTarget, pt, {51, 50, 70, 70}, true, true, false, 9, {}));
    EXPECT_EQ(pt, (Point{52, 60}));
    pt = {};
    EXPECT_FALSE(findcolour(kTarget, pt, {51, 50, 70, 70}, true, true, false, 8, {}));
    EXPECT_TRUE(findcolour(kTarget, pt, {40, 50, 70, 70}, true, true, false, 8, {}));
    EXPECT_EQ(pt, (Point{50, 60}));
    EXPECT_FALSE(findcolour(kTarget, pt, {40, 50, 70, 70}, true, true, false, 7, {}));
    // With INT_MAX every pixel matches, so a row-major search from the bottom right returns that
    // corner of the area.
    EXPECT_TRUE(findcolour(kTarget, pt, {40, 50, 70, 70}, false, false, false, INT_MAX, {}));
    EXPECT_EQ(pt, (Point{70, 70}));
}

// The sector overload also takes the game origin, and the cell test runs on coordinates relative
// to it.
TEST_F(FindColour, MissLeavesPointAsTheCallerSetIt) {
    Point pt{-7, 13};
    EXPECT_FALSE(findcolour(kTarget, pt, {0, 0, 100, 100}, true, true, false, 8, {msBottom, msBottomLeft}, {gamex, gamey}));
    EXPECT_EQ(pt, (Point{-7, 13}));
    EXPECT_FALSE(findcolour(kTarget, pt, {0, 0, 100, 100}, false, false, true, -1, {}));
    EXPECT_EQ(pt, (Point{-7, 13}));
}

// The first pass only accepts pixels inside the chosen cells. When it finds none, a second pass
// searches the whole area in the same order.
TEST_F(FindColour, SectorsRestrictTheFirstPassOnly) {
    gamex = 0;
    gamey = 0;
    const Rect minimap{353, 36, 508, 187};
    // An earlier pixel outside the cell and a later one inside it.
    desk->setPixel(360, 40, kTarget);   // top left cell
    desk->setPixel(430, 160, kTarget);  // bottom cell
    Point pt;
    ASSERT_TRUE(findcolour(kTarget, pt, minimap, true, true, false, 0, {msBottom}, {gamex, gamey}));
    EXPECT_EQ(pt, (Point{430, 160}));
    ASSERT_TRUE(findcolour(kTarget, pt, minimap, true, true, false, 0, {}));
    EXPECT_EQ(pt, (Point{360, 40}));
    // Nothing inside the cells: the second pass searches everything.
    ASSERT_TRUE(findcolour(kTarget, pt, minimap, true, true, false, 0, {msRight}, {gamex, gamey}));
    EXPECT_EQ(pt, (Point{360, 40}));

    // x = 509 lies in no cell: found only by the unrestricted pass.
    desk->fill({0, 0, 640, 480}, 0);
    gamex = 10;
    gamey = 20;
    // Relative to the origin (10, 20) this pixel is at (509, 100), one column right of the last
    // cell.
    desk->setPixel(10 + 509, 20 + 100, kTarget);
    // The area is searched column by column from the right.
    ASSERT_TRUE(findcolour(kTarget, pt, {0, 0, 600, 300}, true, false, true, 0, {msRight, msCentre}, {gamex, gamey}));
    EXPECT_EQ(pt, (Point{519, 120}));
    // The cell border (404, 87) belongs to the centre cell too.
    desk->setPixel(10 + 380, 20 + 60, kTarget);
    desk->setPixel(10 + 404, 20 + 87, kTarget);
    // (414, 107) is game pixel (404, 87), on the centre cell's corner, so the restricted first
    // pass returns it.
    ASSERT_TRUE(findcolour(kTarget, pt, {0, 0, 600, 300}, true, true, true, 0, {msCentre}, {gamex, gamey}));
    EXPECT_EQ(pt, (Point{414, 107}));
}

// This search misses, so both passes run over an empty screen, and still only one capture is
// taken.
TEST_F(FindColour, OneCaptureAndNoPixelReadsPerSearch) {
    gamex = 0;
    gamey = 0;
    const int captures = desk->captures();
    Point pt;
    EXPECT_FALSE(findcolour(kTarget, pt, {353, 36, 508, 187}, true, true, false, 8, {msBottom, msBottomLeft}, {gamex, gamey}));
    EXPECT_EQ(desk->captures(), captures + 1);
    EXPECT_EQ(desk->primaryReads(), 0);
    EXPECT_EQ(desk->alternateReads(), 0);
}

}  // namespace
