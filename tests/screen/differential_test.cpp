// The fast searches against the plain references on many generated screens.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "reference.h"
#include "screen/pixelscan.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"
#include "screen/textrecog.h"
#include "screen_fixture.h"

namespace {

using platform::Colour;
using platform::Point;
using platform::Rect;
using platform::rgb;

// How the screen hands out the pixels a search scans.
struct ViewLayout {
    // Shown by PrintTo in failure messages and joined into the test names by layoutName.
    const char* name;
    platform::PixelOrder order;
    int rowPadding;  // of a copy; a view in place has the screen's rows
    friend void PrintTo(const ViewLayout& l, std::ostream* os) { *os << l.name; }
};
const ViewLayout kViewLayouts[] = {
    {"ColourRefInPlace", platform::PixelOrder::ColourRef, 5},
    {"ServerRgbPadded", platform::PixelOrder::ServerRgb, 5},
    {"ServerRgbRows", platform::PixelOrder::ServerRgb, 0},  // as an X server's shared memory
};

// Every kernel set the searches can run on (the best of this processor, the
// baseline vector ones and the scalar loops), over every layout.
using Layout = std::tuple<pixelscan::Kernels, ViewLayout>;

// Each test runs once for every pair of kernel set and view layout; both searches read the same
// desk, so any disagreement comes from the fast kernels or the view.
class Differential : public ScreenTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The kernel choice is global; TearDown puts Best back so suites that run later are
        // unaffected.
        pixelscan::selectKernels(std::get<0>(GetParam()));
    }
    void useDesktop(int width, int height) {
        ScreenTest::useDesktop(width, height);
        // Applies this parameter's pixel order and row padding to desk once the base call has set
        // it up, so every search in the test reads through that layout.
        desk->setViewOrder(std::get<1>(GetParam()).order, std::get<1>(GetParam()).rowPadding);
    }
    void TearDown() override {
        pixelscan::selectKernels(pixelscan::Kernels::Best);
        ScreenTest::TearDown();
    }

    // A fixed seed makes every run build the same screens, so a failure reported with its set,
    // order or round reproduces.
    std::mt19937 rng{20240611};

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return uniform(0, 99) < percent; }
    // Masking to 24 bits leaves the top byte zero; stray top bytes come only from stainTopBytes.
    Colour randomColour() { return static_cast<Colour>(rng() & 0xFFFFFFu); }

    // The colour moved by delta in some of its channels, clamped.
    Colour nudged(Colour c, int delta) {
        // Shifts 0, 8 and 16 are the three channel bytes; each changes with a 60% chance, up or
        // down by delta, and is then clamped, so 250 moved up by 9 gives 255 and the real move can
        // be smaller than delta.
        for (int shift = 0; shift < 24; shift += 8) {
            if (!chance(60)) continue;
            const int v = std::clamp(static_cast<int>((c >> shift) & 0xFF) + (chance(50) ? delta : -delta), 0, 255);
            c = (c & ~(0xFFu << shift)) | (static_cast<Colour>(v) << shift);
        }
        return c;
    }
    // A near miss or near hit: 0, 8 or 9 away in some channels.
    Colour nearby(Colour c) {
        // 8 and 9 appear twice each to weight the tolerance border: at tolerance 8 a channel 8
        // away still matches and one 9 away misses.
        static const int kDeltas[] = {0, 1, 7, 8, 8, 9, 9, 10};
        return nudged(c, kDeltas[uniform(0, 7)]);
    }

    void fillScreen(Colour c) { desk->fill({0, 0, desk->width(), desk->height()}, c); }
    void noiseScreen(const std::vector<Colour>& palette) {
        // An empty palette means fully random pixels.
        for (auto& p : desk->image().pixels)
            p = palette.empty() ? randomColour() : palette[static_cast<std::size_t>(uniform(0, static_cast<int>(palette.size()) - 1))];
    }
    // Some stray top bytes, which every comparison must ignore.
    void stainTopBytes() {
        for (int k = 0; k < 20; ++k) {
            // Twenty picks, repeats possible; uniform(1, 255) guarantees a nonzero top byte on
            // each picked pixel.
            auto& p = desk->image().pixels[static_cast<std::size_t>(uniform(0, static_cast<int>(desk->image().pixels.size()) - 1))];
            p |= static_cast<Colour>(uniform(1, 255)) << 24;
        }
    }
};

// ---- colour search ----

TEST_P(Differential, FindColourAgreesOnEveryOrderAndSectorSet) {
    useDesktop(200, 200);
    gamex = -340;  // the minimap grid then covers x 13..168, y 16..167
    gamey = -20;
    int searches = 0, hits = 0;
    // The first 512 sets step through every value of the low nine bits in turn; the last 64 use
    // random 16-bit values, so higher bits appear too.
    for (int set = 0; set < 512 + 64; ++set) {
        const TMinimapSectors sectors =
            TMinimapSectors::fromBits(static_cast<std::uint16_t>(set < 512 ? set : uniform(0, 0xFFFF)));
        const Colour target = randomColour();
        switch (uniform(0, 3)) {
            case 0:  // sparse near hits and near misses on a far background
                // XOR with 0x808080 flips the top bit of each channel, putting the background 128
                // away from the target in every channel, outside any tolerance below 128.
                fillScreen(target ^ 0x808080u);
                for (int k = uniform(0, 12); k > 0; --k) desk->setPixel(uniform(0, 199), uniform(0, 199), nearby(target));
                break;
            case 1:  // flat
                fillScreen(chance(50) ? nearby(target) : randomColour());
                break;
            case 2: {  // dense near colours
                std::vector<Colour> palette{target ^ 0x808080u};
                for (int k = 0; k < 6; ++k) palette.push_back(nearby(target));
                // About 97% background and 3% near colours, so hits are common yet scattered.
                for (auto& p : desk->image().pixels) p = chance(97) ? palette[0] : palette[static_cast<std::size_t>(uniform(1, 6))];
                break;
            }
            default:
                noiseScreen({});
                break;
        }
        stainTopBytes();
        // The three low bits of order choose topToBottom, leftToRight and columnMajor, so all
        // eight scan orders run on the same screen.
        for (int order = 0; order < 8; ++order) {
            Rect area;
            if (chance(50)) {
                area = {13, 16, 168, 167};  // the minimap itself
            } else {
                area.left = uniform(-3, 198);
                // The reference treats right and bottom as inclusive, so right = left - 1 scans no
                // columns while bottom = top scans one row; bounds from -3 to 202 also reach past
                // the 200-pixel screen.
                area.right = chance(5) ? area.left - 1 : uniform(area.left, 202);
                area.top = uniform(-3, 198);
                area.bottom = chance(5) ? area.top : uniform(area.top, 202);
            }
            // At -1 the reference range tb + 1 to tb - 1 is empty, so nothing matches; at 300
            // every channel value 0..255 is in range, so any pixel inside the sectors matches.
            const int tolerance = std::array{0, 8, 8, 9, 3, 30, -1, 300}[static_cast<std::size_t>(uniform(0, 7))];
            const bool ttb = order & 1, ltr = order & 2, cm = order & 4;
            Point fast{-99, -99}, plain{-99, -99};
            // The fast search takes the origin as an argument while the reference reads the gamex
            // and gamey globals; both points start at -99 so what a miss leaves in pt must agree
            // as well.
            const bool f = findcolour(target, fast, area, ttb, ltr, cm, tolerance, sectors, {gamex, gamey});
            const bool r = reference::findcolour(target, plain, area, ttb, ltr, cm, tolerance, sectors);
            ASSERT_EQ(f, r) << "set " << set << " order " << order << " tol " << tolerance;
            ASSERT_EQ(fast, plain) << "set " << set << " order " << order << " tol " << tolerance;
            ++searches;
            hits += f;
        }
        for (int k = 0; k < 20; ++k) {
            const int x = uniform(330, 530), y = uniform(20, 200);
            // With the origin at -340, -20 these x and y span the cell bounds 353..508 and 36..187
            // with margin on every side.
            ASSERT_EQ(insectors(x, y, sectors), reference::insectors(x, y, sectors)) << x << ',' << y << " set " << set;
        }
    }
    // Both outcomes must have been exercised plenty.
    EXPECT_GT(hits, searches / 5);
    // Hits between one fifth and four fifths of the searches show the generators neither always
    // hit nor always miss.
    EXPECT_LT(hits, searches * 4 / 5);
}

// ---- template search ----

class DifferentialBitmap : public Differential {
protected:
    std::vector<Colour> palette;

    // Each template has its own don't-care share of 0 to 60%; a grey nudged by 9 can still come
    // out grey when no channel is picked, so it stays don't-care.
    Picture randomTemplate(int w, int h) {
        Picture t;
        t.reset(0, 0, w, h);
        const int dontcare = uniform(0, 60);
        for (auto& p : t.pixels) {
            if (chance(dontcare)) {
                // The grey and colours around it, 8 (still don't-care) and 9 (a colour) away.
                p = chance(70) ? nudged(rgb(200, 200, 200), uniform(0, 8)) : nudged(rgb(200, 200, 200), 9);
            } else {
                p = palette[static_cast<std::size_t>(uniform(0, static_cast<int>(palette.size()) - 1))];
            }
        }
        return t;
    }
    // A copy of t on the screen: don't-care pixels keep what is below, the
    // others are shown exactly or nudged by up to 9.
    void plant(const Picture& t, int x, int y, int nudgeChance) {
        for (int py = 0; py < t.height; ++py)
            for (int px = 0; px < t.width; ++px) {
                const Colour c = t.at(px, py);
                // Don't-care pixels are skipped, leaving the screen below them.
                if (triplewithin(c, kDontCare)) continue;
                desk->setPixel(x + px, y + py, chance(nudgeChance) ? nearby(c) : c);
            }
    }
    void compare(const Picture* t, const Rect& area, int percent, const std::string& what) {
        // Distinct sentinels catch any difference in how the two searches leave found on a miss.
        Rect fast{-1, -2, -3, -4}, plain{-1, -2, -3, -4};
        // A negative percent selects the exact search.
        const bool exact = percent < 0;
        const bool f = exact ? findbitmap(t, fast, area) : findbitmappercent(t, fast, area, percent);
        const bool r = exact ? reference::findbitmap(t, plain, area) : reference::findbitmappercent(t, plain, area, percent);
        ASSERT_EQ(f, r) << what;
        ASSERT_EQ(fast, plain) << what;
        ++searches;
        hits += f;
    }
    void scene(int w, int h, int maxw, int maxh, int rounds) {
        for (int round = 0; round < rounds; ++round) {
            palette.clear();
            for (int k = uniform(2, 12); k > 0; --k) palette.push_back(randomColour());
            const int kind = uniform(0, 2);
            if (kind == 0) noiseScreen(palette);
            if (kind == 1) fillScreen(palette[0]);
            if (kind == 2) noiseScreen({});
            stainTopBytes();

            Rect area;
            area.left = uniform(-2, w / 2);
            area.top = uniform(-2, h / 2);
            area.right = uniform(area.left, w + 2);
            area.bottom = uniform(area.top, h + 2);
            const int aw = area.right - area.left, ah = area.bottom - area.top;
            int tw = uniform(1, maxw), th = uniform(1, maxh);
            if (chance(5)) tw = aw;      // as wide as the area: never found
            if (chance(5)) tw = aw - 1;  // one narrower: only at offset 0
            if (chance(3)) th = ah - 1;
            // For a zero-sized template the exact reference rejects the empty patch, while the
            // percent reference counts no misses against a zero budget and reports the first
            // offset when the area is at least one pixel each way.
            if (chance(2)) tw = th = 0;
            // The reference refuses a template larger than the whole screen, so sizes stay within
            // it.
            tw = std::clamp(tw, 0, w);
            th = std::clamp(th, 0, h);
            Picture t = randomTemplate(tw, th);
            // A flat screen in palette[0] matches every pixel but the last at every offset, so
            // only the full comparison can decide.
            if (kind == 1 && tw > 0 && th > 0 && chance(50)) {
                // Flat and adversarial: the picture is the screen but for its last pixel.
                for (auto& p : t.pixels) p = palette[0];
                t.pixels.back() = nearby(palette[0]);
            }
            for (int k = uniform(0, 3); k > 0 && tw > 0; --k) {
                // Often at the edges of the area, just inside and just outside.
                const int x = chance(40) ? area.right - tw - uniform(0, 1) : uniform(area.left, area.right);
                const int y = chance(40) ? area.bottom - th - uniform(0, 1) : uniform(area.top, area.bottom);
                plant(t, x, y, uniform(0, 15));
            }
            // Exact search about a quarter of the time; 0 lets every pixel miss, and 101 makes the
            // budget about -0.01 times the pixel count, which rounds to zero or below.
            static const int kPercents[] = {-1, -1, -1, 90, 90, 90, 50, 75, 99, 100, 0, 101};
            const int percent = kPercents[uniform(0, 11)];
            compare(&t, area, percent,
                    "round " + std::to_string(round) + " kind " + std::to_string(kind) + " template " +
                        std::to_string(tw) + "x" + std::to_string(th) + " percent " + std::to_string(percent));
        }
    }
    int searches = 0, hits = 0;
};

TEST_P(DifferentialBitmap, SmallTemplatesAgree) {
    useDesktop(64, 48);
    // Many rounds of small templates; the larger case only has to find something, since big random
    // templates rarely match.
    scene(64, 48, 7, 6, 2500);
    EXPECT_GT(hits, searches / 5);
    EXPECT_LT(hits, searches * 4 / 5);
}

TEST_P(DifferentialBitmap, LargeTemplatesAgree) {
    useDesktop(120, 90);
    scene(120, 90, 28, 20, 300);
    EXPECT_GT(hits, 0);
}

// ---- digit reader ----

TEST_P(Differential, ReadNumberAgrees) {
    useDesktop(80, 32);
    loadglyphs();
    // The reference builds its own glyph pictures from character art instead of using the loaded
    // glyphs.
    const std::vector<Picture> plainGlyphs = reference::glyphpictures();
    const Colour yellow = rgb(255, 255, 0);
    // The background appears three times to weight it; yellow ink, black and the don't-care grey
    // let stray pixels imitate parts of glyphs.
    const std::vector<Colour> palette{rgb(62, 53, 41), rgb(62, 53, 41), rgb(62, 53, 41), yellow, 0, rgb(200, 200, 200)};
    int nonempty = 0;
    const int rounds = 500;
    for (int round = 0; round < rounds; ++round) {
        if (chance(50)) fillScreen(palette[0]);
        else noiseScreen(palette);
        // A few numbers, sometimes touching, overlapping or cut by the area.
        for (int n = uniform(0, 3); n > 0; --n) {
            int x = uniform(-4, 70);
            const int y = uniform(-3, 25);
            for (int len = uniform(1, 6); len > 0; --len) {
                // Index 10 is the slash glyph, at which the reader's string stops.
                const int index = chance(15) ? 10 : uniform(0, 9);
                const Picture& g = glyphs[static_cast<std::size_t>(index)];
                draw(g, x, y, kGlyphDontCare);
                // Gaps of -2 to 2 make neighbouring glyphs overlap or spread apart.
                x += g.width + (chance(20) ? uniform(-2, 2) : 0);
            }
        }
        for (int k = uniform(0, 4); k > 0; --k)
            desk->setPixel(uniform(0, 79), uniform(0, 31), palette[static_cast<std::size_t>(uniform(0, 5))]);
        stainTopBytes();
        Rect area{0, 0, 80, 32};
        if (chance(70)) {
            area.left = uniform(-2, 40);
            area.top = uniform(-2, 20);
            area.right = uniform(area.left, 82);
            area.bottom = uniform(area.top, 34);
        }
        if (chance(25))  // a zero around the left edge rule (x below 5 ends the scan)
            draw(glyphs[0], area.left + uniform(3, 6), area.top + uniform(-1, 4), kGlyphDontCare);
        // Starting with "x" catches a reader that returns without writing the string.
        std::string fast = "x";
        readnumber(area, fast);
        std::vector<TFoundGlyph> plainFound;
        const std::string plain = reference::readnumber(plainGlyphs, area, plainFound);
        ASSERT_EQ(fast, plain) << "round " << round;
        // foundglyphs is the fast reader's global record, compared field by field in the order the
        // reference sorts its own.
        ASSERT_EQ(foundglyphs.size(), plainFound.size()) << "round " << round;
        for (std::size_t k = 0; k < plainFound.size(); ++k) {
            const TFoundGlyph& a = foundglyphs[k];
            const TFoundGlyph& b = plainFound[k];
            ASSERT_TRUE(a.ch == b.ch && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
                << "round " << round << " record " << k;
        }
        nonempty += !plain.empty();
    }
    freeglyphs();
    EXPECT_GT(nonempty, rounds / 4);
}

// Gives names such as Baseline_ServerRgbRows.
std::string layoutName(const ::testing::TestParamInfo<Layout>& info) {
    std::string name;
    switch (std::get<0>(info.param)) {
        case pixelscan::Kernels::Best: name = "Best"; break;
        case pixelscan::Kernels::Baseline: name = "Baseline"; break;
        case pixelscan::Kernels::Scalar: name = "Scalar"; break;
    }
    return name + "_" + std::get<1>(info.param).name;
}

const auto kAllLayouts = ::testing::Combine(
    ::testing::Values(pixelscan::Kernels::Best, pixelscan::Kernels::Baseline, pixelscan::Kernels::Scalar),
    ::testing::ValuesIn(kViewLayouts));
// Both suites run over all nine pairs of three kernel sets and three layouts.
INSTANTIATE_TEST_SUITE_P(Kernels, Differential, kAllLayouts, layoutName);
INSTANTIATE_TEST_SUITE_P(Kernels, DifferentialBitmap, kAllLayouts, layoutName);

}  // namespace
