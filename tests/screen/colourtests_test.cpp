#include <gtest/gtest.h>

#include <cmath>

#include "screen/motioncapture.h"

namespace {

using platform::rgb;

struct HueCase {
    int r, g, b;
    int hue, tolerance, minlight;
    bool passes;
};

TEST(ColourTests, HueWindow) {
    const HueCase cases[] = {
        {200, 120, 0, 26, 1, 57, true},     // hue 36 degrees, scaled 25.5, lightness 100
        {200, 120, 0, 26, 1, 101, false},   // lightness floor
        {200, 120, 0, 26, 1, 100, true},    // floor inclusive
        {200, 100, 50, 26, 1, 57, false},   // scaled 14.17
        {200, 100, 50, 14, 0, 0, false},
        {200, 100, 50, 15, 1, 0, true},
        {255, 0, 10, 4, 2, 0, false},       // scaled 253.3: the window does not wrap
        {255, 0, 10, 251, 3, 0, true},
        {255, 255, 0, 42, 1, 0, true},      // red and green tie: 60 degrees, scaled 42.5
        {255, 255, 0, 43, 0, 0, false},
        {255, 255, 0, 42, 0, 0, false},
        {0, 255, 0, 86, 1, 0, true},        // scaled exactly 85: lower end inclusive
        {0, 255, 0, 84, 1, 0, true},        // upper end inclusive
        {0, 255, 0, 87, 1, 0, false},
        {0, 0, 255, 170, 0, 0, true},
        {255, 0, 0, 0, 0, 0, true},
        // Greys and black have an infinite hue and fail every window.
        {100, 100, 100, 128, 100000, 0, false},
        {0, 0, 0, 128, 100000, 0, false},
        {255, 255, 255, 128, 100000, 0, false},
    };
    for (const HueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ',' << c.g << ',' << c.b << " window " << c.hue << '+' << c.tolerance);
        EXPECT_EQ(huewithin(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                            static_cast<std::uint8_t>(c.b), c.hue, c.tolerance, c.minlight),
                  c.passes);
        // The top byte of a colour reference never matters.
        EXPECT_EQ(closetohue(rgb(c.r, c.g, c.b) | 0xAB000000u, c.hue, c.tolerance, c.minlight), c.passes);
    }
}

TEST(ColourTests, HsvAndLightness) {
    EXPECT_TRUE(std::isinf(rgbtohsv(0.5f, 0.5f, 0.5f).hue));
    EXPECT_TRUE(std::isinf(rgbtohsv(0.f, 0.f, 0.f).hue));
    EXPECT_EQ(rgbtohsv(0.f, 0.f, 0.f).saturation, 0.f);
    EXPECT_FLOAT_EQ(rgbtohsv(1.f, 1.f, 0.f).hue, 60.f);
    EXPECT_FLOAT_EQ(rgbtohsv(200 / 255.f, 120 / 255.f, 0.f).hue, 36.f);
    EXPECT_NEAR(rgbtohsv(1.f, 0.f, 10 / 255.f).hue, 357.647f, 1e-3);
    EXPECT_FLOAT_EQ(rgbtohsv(0.f, 1.f, 1.f).hue, 180.f);
    EXPECT_FLOAT_EQ(rgbtohsv(1.f, 0.f, 1.f).hue, 300.f);
    EXPECT_FLOAT_EQ(rgbtohsv(0.5f, 0.25f, 0.f).value, 0.5f);
    EXPECT_FLOAT_EQ(rgbtohsv(0.5f, 0.25f, 0.f).saturation, 1.f);
    EXPECT_EQ(lightness(200, 120, 0), 100);
    EXPECT_EQ(lightness(255, 0, 10), 127);  // remainder dropped
    EXPECT_EQ(lightness(1, 2, 4), 2);
}

TEST(ColourTests, ChannelThresholds) {
    struct Case {
        platform::Colour colour;
        int redlimit;
        bool passes;
    };
    const Case cases[] = {
        {rgb(120, 5, 3), 100, true},
        {rgb(99, 5, 3), 100, false},
        {rgb(100, 5, 3), 100, true},    // at the limit passes
        {rgb(120, 5, 3), 356, true},    // only the low byte counts: 356 acts as 100
        {rgb(99, 5, 3), 356, false},
        {rgb(120, 9, 3), 100, false},   // green above its limit of 8
        {rgb(120, 8, 8), 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closetocolour(c.colour, c.redlimit, 8, 8, false, true, true), c.passes) << std::hex << c.colour;
    EXPECT_TRUE(closetocolour(rgb(0, 0, 255), 0, 0, 255 + 256, true, true, false));
    EXPECT_FALSE(closetocolour(rgb(0, 0, 254), 0, 0, 255 + 256, true, true, false));
}

TEST(ColourTests, Greys) {
    EXPECT_TRUE(notgrey(rgb(100, 90, 80)));    // spread 20: greyish
    EXPECT_FALSE(notgrey(rgb(100, 50, 20)));   // spread 86, sum 170: coloured and dark
    EXPECT_TRUE(notgrey(rgb(200, 50, 20)));    // sum 270: not dark
    EXPECT_FALSE(notgrey(rgb(120, 100, 20)));  // sum exactly 240 is dark
    EXPECT_TRUE(notgrey(rgb(121, 100, 20)));
    EXPECT_TRUE(notgrey(rgb(0, 0, 0)));

    EXPECT_FALSE(notgreyinrange(rgb(60, 60, 60), 50, 70));
    EXPECT_TRUE(notgreyinrange(rgb(60, 60, 61), 50, 70));
    EXPECT_FALSE(notgreyinrange(rgb(50, 50, 50), 50, 70));
    EXPECT_FALSE(notgreyinrange(rgb(70, 70, 70), 50, 70));
    EXPECT_TRUE(notgreyinrange(rgb(49, 49, 49), 50, 70));
    EXPECT_TRUE(notgreyinrange(rgb(71, 71, 71), 50, 70));
    EXPECT_FALSE(notgreyinrange(rgb(60, 60, 60) | 0x12000000u, 50, 70));
}

}  // namespace
