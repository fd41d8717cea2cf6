// The screen searches side by side with OpenCV and with plain memory passes.
// Runs on the virtual desktop; the X11 comparison (one capture against one
// pixel read per pixel) runs when DISPLAY is set and the X11 backend opens.
//
// Prints each ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/repetitions.h"
#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"
#include "platform/x11/x11_platform.h"
#include "screen/pixelscan.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"
#include "screen/textrecog.h"

namespace {

using platform::Colour;
using platform::Rect;
using platform::rgb;

// The game origin is placed at 100,80 on the virtual desktop; main sets gamex and gamey to the
// same values.
constexpr int kGameX = 100;
constexpr int kGameY = 80;
constexpr int kViewW = 512;
constexpr int kViewH = 344;
// The view spans x 100..611 and y 80..423, so its exclusive corner is 612,424 while kViewInclusive
// ends at 611,423.
const Rect kView{kGameX, kGameY, kGameX + kViewW, kGameY + kViewH};  // right, bottom exclusive
const Rect kViewInclusive{kGameX, kGameY, kGameX + kViewW - 1, kGameY + kViewH - 1};

// A colour the textured view never shows within 8.
const Colour kAbsent = rgb(255, 0, 255);
// The colour of every pixel of the flat view, and of all but the last pixel of the adversarial
// template.
const Colour kFlat = rgb(90, 110, 60);

// Points to the virtual desktop while it is installed, and is set to null once the X11 backend
// replaces it. Only benchmarks without X11 in their name draw through it.
platform::VirtualDesktop* desk = nullptr;

// Grass, earth and stone: smooth patches with fine grain, as the game view shows.
Picture texturedView() {
    // A fixed seed draws the same view on every run, so timings stay comparable.
    std::mt19937 rng(7);
    Picture v;
    v.reset(0, 0, kViewW, kViewH);
    const int cell = 16;
    // With 16-pixel cells this gives 34 by 23 cells; the deepest cell read is column 511/16 = 31
    // and row 343/16 = 21, both within the grid.
    const int gw = kViewW / cell + 2, gh = kViewH / cell + 2;
    std::vector<int> base(static_cast<std::size_t>(gw * gh));
    for (int& b : base) b = static_cast<int>(rng() % 3);
    const Colour tones[3] = {rgb(70, 110, 40), rgb(120, 90, 60), rgb(110, 110, 105)};
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) {
            const Colour t = tones[base[static_cast<std::size_t>((y / cell) * gw + x / cell)]];
            // Grain moves each channel by -20..+20 and clamps it to 0..255: tone green 110 becomes
            // anything from 90 to 130. Every red stays at 140 or below and every green at 20 or
            // above, so magenta within 8 never appears.
            auto grain = [&](int c) { return std::clamp(c + static_cast<int>(rng() % 41) - 20, 0, 255); };
            v.at(x, y) = rgb(grain(platform::redOf(t)), grain(platform::greenOf(t)), grain(platform::blueOf(t)));
        }
    return v;
}

// A game text: yellow ink with black shadow, the rest don't-care.
Picture textTemplate() {
    // A fixed seed; about 30% of pixels are yellow ink, 20% black shadow and 50% don't-care.
    std::mt19937 rng(11);
    Picture t;
    t.reset(0, 0, 32, 12);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const unsigned r = rng() % 10;
            t.at(x, y) = r < 3 ? rgb(255, 255, 0) : r < 5 ? rgb(0, 0, 0) : kDontCare;
        }
    return t;
}

// The flat frame's colour everywhere but the last pixel.
Picture adversarialTemplate() {
    Picture t;
    t.reset(0, 0, 32, 12);
    for (auto& p : t.pixels) p = kFlat;
    // Red 110 against the view's 90: every placement on the flat view agrees with the template at
    // every pixel but this one.
    t.pixels.back() = rgb(90 + 20, 110, 60);
    return t;
}

// Vertical stripes of two colours, and a template of the same stripes whose
// last pixel alone is wrong: at every other column each place matches but
// for that pixel, and both colours are equally common, so no order by rarity
// helps.
const Colour kStripeA = rgb(200, 60, 60);
const Colour kStripeB = rgb(60, 60, 200);

// Even columns are A and odd columns are B, so the stripes line up with the template only at even
// offsets.
Picture stripesView() {
    Picture v;
    v.reset(0, 0, kViewW, kViewH);
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) v.at(x, y) = x % 2 == 0 ? kStripeA : kStripeB;
    return v;
}

Picture stripesTemplate() {
    Picture t;
    t.reset(0, 0, 32, 12);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) t.at(x, y) = x % 2 == 0 ? kStripeA : kStripeB;
    // The last pixel sits at column 31, which is B, and is flipped to A, so no even-offset
    // placement fully matches.
    t.pixels.back() = t.pixels.back() == kStripeA ? kStripeB : kStripeA;
    return t;
}

// Writes 512 × 344 = 176128 pixels one by one onto the desktop, always before the timed loop.
void showView(const Picture& view) {
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) desk->setPixel(kGameX + x, kGameY + y, view.at(x, y));
}

// Built on first use and then shared, so its random draw is paid once per process.
const Picture& textured() {
    static const Picture v = texturedView();
    return v;
}

// ---- colour search ----

pixelscan::Window absentWindow() { return pixelscan::windowAround(kAbsent, 8); }

// A guaranteed miss, so findcolour captures and scans the whole inclusive view on every iteration.
void BM_FindColour_Miss(benchmark::State& state) {
    showView(textured());
    platform::Point pt;
    for (auto _ : state) {
        const bool found = findcolour(kAbsent, pt, kViewInclusive, true, true, false, 8, {});
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindColour_Miss)->Unit(benchmark::kMicrosecond);

// The capture alone; main subtracts nothing but divides by this time plus each yardstick's pass.
void BM_Capture_View(benchmark::State& state) {
    showView(textured());
    Picture frame;
    for (auto _ : state) {
        platform::screen().capture(kGameX, kGameY, kViewW, kViewH, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(BM_Capture_View)->Unit(benchmark::kMicrosecond);

// The scan kernel over memory with no capture: firstInWindow returns the width when a row has no
// hit, so hits counts the rows containing a hit, and for this view that count is 0.
void BM_ColourScan_Memory(benchmark::State& state) {
    const Picture& frame = textured();
    const pixelscan::Window w = absentWindow();
    for (auto _ : state) {
        int hits = 0;
        for (int y = 0; y < frame.height; ++y) hits += pixelscan::firstInWindow(frame.row(y), frame.width, w) < frame.width;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ColourScan_Memory)->Unit(benchmark::kMicrosecond);

// frame is a mutable copy of the view, because the Mat wraps its pixel memory directly.
void BM_OpenCV_InRange_FindNonZero(benchmark::State& state) {
    Picture frame = textured();
    // 0x00BBGGRR in memory: bytes R, G, B, top.
    const cv::Mat mat(frame.height, frame.width, CV_8UC4, frame.pixels.data());
    // The channel bounds are magenta within 8: R 247..255, G 0..8, B 247..255, and any top byte.
    const cv::Scalar low(255 - 8, 0, 255 - 8, 0), high(255, 8, 255, 255);
    cv::Mat mask;
    std::vector<cv::Point> points;
    for (auto _ : state) {
        cv::inRange(mat, low, high, mask);
        cv::findNonZero(mask, points);
        benchmark::DoNotOptimize(points.data());
    }
    // Checked after the loop, so a colour that is present still gets timed but the run is marked
    // as an error.
    if (!points.empty()) state.SkipWithError("the colour is in the frame");
}
BENCHMARK(BM_OpenCV_InRange_FindNonZero)->Unit(benchmark::kMicrosecond);

// ORing every pixel into one word is the least work that reads the whole frame: the floor for any
// scan.
void BM_PlainPass_Memory(benchmark::State& state) {
    const Picture& frame = textured();
    for (auto _ : state) {
        std::uint32_t acc = 0;
        for (const std::uint32_t p : frame.pixels) acc |= p;
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_PlainPass_Memory)->Unit(benchmark::kMicrosecond);

// ---- template search ----

// The kernels by benchmark argument: the best the processor has, the
// baseline vectors, and the plain loop that builds without vectors get.
const pixelscan::Kernels kKernelOf[] = {pixelscan::Kernels::Best, pixelscan::Kernels::Baseline,
                                        pixelscan::Kernels::Scalar};

// range(0) picks the kernels from kKernelOf: 0 best, 1 baseline, 2 plain loop. A negative percent
// selects the exact findbitmap.
void bitmapBench(benchmark::State& state, const Picture& view, const Picture& templ, int percent) {
    pixelscan::selectKernels(kKernelOf[state.range(0)]);
    showView(view);
    Rect found{};
    for (auto _ : state) {
        const bool hit = percent < 0 ? findbitmap(templ, found, kView) : findbitmappercent(templ, found, kView, percent);
        benchmark::DoNotOptimize(hit);
    }
    // Puts the best kernels back so that later benchmarks are not left on the kernel this one
    // chose.
    pixelscan::selectKernels(pixelscan::Kernels::Best);
}

Picture flatView() {
    Picture v;
    v.reset(0, 0, kViewW, kViewH);
    for (auto& p : v.pixels) p = kFlat;
    return v;
}

void BM_FindBitmap_Textured(benchmark::State& s) { bitmapBench(s, textured(), textTemplate(), -1); }
void BM_FindBitmap_Flat(benchmark::State& s) { bitmapBench(s, flatView(), adversarialTemplate(), -1); }
void BM_FindBitmapPercent90_Textured(benchmark::State& s) { bitmapBench(s, textured(), textTemplate(), 90); }
void BM_FindBitmapPercent90_Flat(benchmark::State& s) { bitmapBench(s, flatView(), adversarialTemplate(), 90); }
void BM_FindBitmap_Stripes(benchmark::State& s) { bitmapBench(s, stripesView(), stripesTemplate(), -1); }
// DenseRange(0, 2) registers the arguments 0, 1 and 2, which main reads back as the keys ".../0",
// ".../1" and ".../2".
BENCHMARK(BM_FindBitmap_Textured)->Unit(benchmark::kMicrosecond)->DenseRange(0, 2);
BENCHMARK(BM_FindBitmap_Flat)->Unit(benchmark::kMicrosecond)->DenseRange(0, 2);
BENCHMARK(BM_FindBitmap_Stripes)->Unit(benchmark::kMicrosecond)->DenseRange(0, 2);
BENCHMARK(BM_FindBitmapPercent90_Textured)->Unit(benchmark::kMicrosecond)->DenseRange(0, 2);
BENCHMARK(BM_FindBitmapPercent90_Flat)->Unit(benchmark::kMicrosecond)->DenseRange(0, 2);

// Repacks a picture into the three-byte blue, green, red order that OpenCV's matchTemplate
// expects.
cv::Mat bgr(const Picture& p) {
    cv::Mat out(p.height, p.width, CV_8UC3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Colour c = p.at(x, y);
            out.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(platform::blueOf(c)),
                                                static_cast<uchar>(platform::greenOf(c)),
                                                static_cast<uchar>(platform::redOf(c)));
        }
    return out;
}

// Masked squared differences; the mask leaves out the don't-care pixels.
// The frame's conversion to 3 channels is done beforehand, in OpenCV's favour.
void openCvBench(benchmark::State& state, const Picture& view, const Picture& templ) {
    const cv::Mat image = bgr(view);
    const cv::Mat t = bgr(templ);
    // The mask has the template's three channels; it is 0 on don't-care pixels and 255 elsewhere.
    cv::Mat mask(templ.height, templ.width, CV_8UC3);
    for (int y = 0; y < templ.height; ++y)
        for (int x = 0; x < templ.width; ++x) {
            const uchar m = triplewithin(templ.at(x, y), kDontCare) ? 0 : 255;
            mask.at<cv::Vec3b>(y, x) = cv::Vec3b(m, m, m);
        }
    cv::Mat result;
    for (auto _ : state) {
        // With TM_SQDIFF the best place has the lowest sum, so minMaxLoc takes the minimum.
        cv::matchTemplate(image, t, result, cv::TM_SQDIFF, mask);
        double best = 0;
        cv::Point at;
        cv::minMaxLoc(result, &best, nullptr, &at, nullptr);
        benchmark::DoNotOptimize(best);
    }
}
void BM_OpenCV_MatchTemplate_Textured(benchmark::State& s) { openCvBench(s, textured(), textTemplate()); }
void BM_OpenCV_MatchTemplate_Flat(benchmark::State& s) { openCvBench(s, flatView(), adversarialTemplate()); }
void BM_OpenCV_MatchTemplate_Stripes(benchmark::State& s) { openCvBench(s, stripesView(), stripesTemplate()); }
BENCHMARK(BM_OpenCV_MatchTemplate_Textured)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_MatchTemplate_Flat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCV_MatchTemplate_Stripes)->Unit(benchmark::kMicrosecond);

// ---- digit reader ----

// The stats panel: 190 by 262 pixels of panel brown with rows of "current/maximum".
void BM_ReadNumber_StatsPanel(benchmark::State& state) {
    // Placed 316,50 from the game origin: x 416..605 and y 130..391.
    const Rect panel{kGameX + 316, kGameY + 50, kGameX + 316 + 190, kGameY + 50 + 262};
    std::mt19937 rng(5);
    for (int y = panel.top; y < panel.bottom; ++y)
        for (int x = panel.left; x < panel.right; ++x)
            desk->setPixel(x, y, rgb(62 + static_cast<int>(rng() % 5), 53 + static_cast<int>(rng() % 5), 41));
    // The glyphs must be loaded before they are drawn below and before readnumber runs; freeglyphs
    // releases them after the loop.
    loadglyphs();
    // A grid of 7 rows by 3 columns gives 21 numbers such as "37/82", with columns 62 pixels apart
    // and rows 36 apart.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 3; ++column) {
            const std::string text = std::to_string(1 + rng() % 99) + "/" + std::to_string(1 + rng() % 99);
            int x = panel.left + 8 + column * 62;
            for (char c : text) {
                // Glyphs 0..9 are the digits and 10 is the slash.
                const Picture& g = glyphs[c == '/' ? 10 : static_cast<std::size_t>(c - '0')];
                for (int gy = 0; gy < g.height; ++gy)
                    for (int gx = 0; gx < g.width; ++gx)
                        if (g.at(gx, gy) != kGlyphDontCare) desk->setPixel(x + gx, panel.top + 12 + row * 36 + gy, g.at(gx, gy));
                x += g.width;
            }
        }
    std::string s;
    for (auto _ : state) {
        readnumber(panel, s);
        benchmark::DoNotOptimize(s.data());
    }
    freeglyphs();
}
BENCHMARK(BM_ReadNumber_StatsPanel)->Unit(benchmark::kMicrosecond);

// ---- X11: one capture against one pixel read per pixel ----

const Rect kMinimap{353, 36, 507, 187};  // relative to the game origin, both ends inclusive
// The bottom and bottom-left minimap cells, which both searches test first.
const TMinimapSectors kBottomCells{msBottom, msBottomLeft};

// The search as a pixel-by-pixel reader would do it: the cell test, then a
// read of that one pixel from the screen; a second pass over everything.
bool findcolourPerPixel(Colour colour, platform::Point& pt, const Rect& area, TMinimapSectors sectors) {
    // Reads one screen pixel per visited point. A miss with sectors makes a first pass over the
    // cells and then a second pass with no sectors; after a pass with empty sectors it returns
    // false.
    platform::Screen& screen = platform::screen();
    for (;;) {
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x) {
                // The cell test takes coordinates relative to the game origin.
                if (!insectors(x - gamex, y - gamey, sectors)) continue;
                if (coloursmatch(screen.readPixel(x, y), colour, 8)) {
                    pt = {x, y};
                    return true;
                }
            }
        if (sectors.empty()) return false;
        sectors = {};
    }
}

// Converts the inclusive minimap to the screen: with the game origin at 100,80 it spans 453,116 to
// 607,267, which is 155 by 152 pixels.
Rect minimapOnScreen() {
    return {gamex + kMinimap.left, gamey + kMinimap.top, gamex + kMinimap.right, gamey + kMinimap.bottom};
}

void BM_X11_Minimap_OneCapture(benchmark::State& state) {
    platform::Point pt;
    // Also passes the game origin so the cell test matches the one in findcolourPerPixel.
    for (auto _ : state) benchmark::DoNotOptimize(findcolour(kAbsent, pt, minimapOnScreen(), true, true, false, 8, kBottomCells, {gamex, gamey}));
}
void BM_X11_Minimap_PixelReads(benchmark::State& state) {
    platform::Point pt;
    for (auto _ : state) benchmark::DoNotOptimize(findcolourPerPixel(kAbsent, pt, minimapOnScreen(), kBottomCells));
}
BENCHMARK(BM_X11_Minimap_OneCapture)->Unit(benchmark::kMicrosecond);
// Three iterations only, since a miss reads up to two passes of 155 × 152 pixels one at a time.
BENCHMARK(BM_X11_Minimap_PixelReads)->Unit(benchmark::kMicrosecond)->Iterations(3);

// ---- ratios ----

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Switches to tabular output when stdout is not a terminal.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    // Keyed "BM_Name" or "BM_Name/ARG"; the median of the repetitions when
    // there are several, else the one run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!benchstats::judgedRun(run)) continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
            // Every benchmark in this file is registered in microseconds, so the adjusted real
            // time is already in microseconds.
            microseconds[key] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> microseconds;
};

void ratio(const std::map<std::string, double>& t, const char* what, double value, const char* goal, bool met) {
    std::printf("  %-64s %9.3f   goal %-8s %s\n", what, value, goal, met ? "met" : "NOT met");
    (void)t;
}

}  // namespace

int main(int argc, char** argv) {
    // A 1280 by 1024 desktop holds the view, the panel and the minimap.
    auto virtualDesk = std::make_unique<platform::VirtualDesktop>(1280, 1024);
    desk = virtualDesk.get();
    platform::install(std::move(virtualDesk));
    gamex = kGameX;
    gamey = kGameY;
    // Single-threaded yardstick, as the searches are.
    cv::setNumThreads(1);

    // Ratios come from medians: five repetitions unless told otherwise.
    std::vector<char*> args;
    // addDefaultFlag adds this only when the caller did not pass --benchmark_repetitions
    // themselves.
    std::string repetitions = "--benchmark_repetitions=5";
    benchstats::addDefaultFlag(argc, argv, args, repetitions);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The "-X11" filter excludes every benchmark whose name contains X11; those run later on the
    // real display.
    benchmark::RunSpecifiedBenchmarks(&reporter, "-X11");

    std::string x11note = "skipped: DISPLAY is not set";
    if (std::getenv("DISPLAY") != nullptr) {
        if (auto x11 = platform::makeX11Platform()) {
            platform::install(std::move(x11));
            // From here on the X11 backend is installed, and only benchmarks named with X11 run,
            // none of which draw through desk.
            desk = nullptr;
            benchmark::RunSpecifiedBenchmarks(&reporter, "X11");
            x11note.clear();
        } else {
            x11note = "skipped: the X11 backend did not open the display";
        }
    }

    auto& t = reporter.microseconds;
    auto has = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (!t.count(n)) return false;
        return true;
    };
    std::printf("\nRatios (time / time unless said otherwise):\n");
    if (has({"BM_FindColour_Miss", "BM_Capture_View", "BM_ColourScan_Memory", "BM_OpenCV_InRange_FindNonZero",
             "BM_PlainPass_Memory"})) {
        // Missing names were checked by has, so operator[] here never inserts a zero.
        const double find = t["BM_FindColour_Miss"], capture = t["BM_Capture_View"], scan = t["BM_ColourScan_Memory"];
        const double cv = t["BM_OpenCV_InRange_FindNonZero"], plain = t["BM_PlainPass_Memory"];
        ratio(t, "findcolour scan / OpenCV inRange+findNonZero (same memory)", scan / cv, "<= 0.5", scan / cv <= 0.5);
        ratio(t, "findcolour scan / plain pass (same memory)", scan / plain, "<= 3", scan / plain <= 3);
        // Our search includes its own capture, so it is compared with the capture plus each
        // yardstick's pass.
        ratio(t, "findcolour with its capture / (capture + OpenCV)", find / (capture + cv), "<= 0.5",
              find / (capture + cv) <= 0.5);
        ratio(t, "findcolour with its capture / (capture + plain pass)", find / (capture + plain), "<= 3",
              find / (capture + plain) <= 3);
    }
    struct BitmapGoal {
        const char* frame;
        const char* search;    // our benchmark's name without its kernel
        double goals[3];       // best (AVX2), baseline (SSE2), plain loop; 0: none
    };
    // The goals are minimum speed-ups over OpenCV for the best, baseline and plain-loop kernels; 0
    // means only the ratio is printed.
    const BitmapGoal bitmapGoals[] = {
        {"Textured", "BM_FindBitmap_Textured", {50, 50, 1}},
        {"Flat", "BM_FindBitmap_Flat", {1, 1, 1}},
        {"Stripes", "BM_FindBitmap_Stripes", {20, 5, 1}},
        {"Textured", "BM_FindBitmapPercent90_Textured", {0, 0, 0}},
        {"Flat", "BM_FindBitmapPercent90_Flat", {0, 0, 0}},
    };
    const char* kernelNames[] = {"best", "baseline", "plain"};
    for (const BitmapGoal& g : bitmapGoals) {
        const std::string yardstick = std::string("BM_OpenCV_MatchTemplate_") + g.frame;
        for (int k = 0; k < 3; ++k) {
            const std::string ours = std::string(g.search) + "/" + std::to_string(k);
            if (!t.count(ours) || !t.count(yardstick)) continue;
            // OpenCV's time over ours, so 50 means ours ran 50 times faster.
            const double r = t[yardstick] / t[ours];
            char what[128];
            // The offset of 3 drops the "BM_" prefix from the name.
            std::snprintf(what, sizeof what, "OpenCV matchTemplate / %s (%s), speed-up", ours.c_str() + 3,
                          kernelNames[k]);
            char goal[16];
            std::snprintf(goal, sizeof goal, g.goals[k] > 0 ? ">= %g" : "(none)", g.goals[k]);
            // A ratio with no goal always counts as met.
            ratio(t, what, r, goal, g.goals[k] <= 0 || r >= g.goals[k]);
        }
    }
    if (t.count("BM_ReadNumber_StatsPanel"))
        std::printf("  %-64s %9.3f us\n", "readnumber over a 190x262 stats panel", t["BM_ReadNumber_StatsPanel"]);
    if (has({"BM_X11_Minimap_OneCapture", "BM_X11_Minimap_PixelReads"})) {
        // The ratio has the pixel reads on top, so larger means the single capture wins by more.
        const double r = t["BM_X11_Minimap_PixelReads"] / t["BM_X11_Minimap_OneCapture"];
        ratio(t, "X11 minimap miss: pixel reads / one capture (speed-up)", r, ">= 1000", r >= 1000);
    } else {
        // An empty note with the pair still missing means X11 was opened but the benchmarks were
        // filtered out or failed.
        std::printf("  X11 minimap comparison %s\n", x11note.empty() ? "did not run" : x11note.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
