// Reading the screen on X11, in one run: our capture of the game view's 512 by
// 344 rectangle and the colour search over that view and over the minimap
// (each with its own capture), against a raw XShmGetImage of the same
// rectangle into a ready segment (the floor), and one XGetImage per pixel.
//
// The timed benchmarks run five repetitions, interleaved at random so that a
// busy moment of the shared machine falls on all of them alike; the ratios at
// the end come from the medians.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/repetitions.h"
#include "platform/platform.h"
#include "platform/x11/x11_platform.h"
#include "screen/pixelscan.h"
#include "screen/searchcolour.h"

namespace {

constexpr int kGameX = 100;
constexpr int kGameY = 100;
constexpr int kWidth = 512;
constexpr int kHeight = 344;
const platform::Rect kView{kGameX, kGameY, kGameX + kWidth, kGameY + kHeight};  // right, bottom exclusive
// The minimap of the walking runs, relative to the game origin, both ends inclusive.
const platform::Rect kMinimap{353, 36, 507, 187};
const platform::Rect kMinimapExclusive{kGameX + kMinimap.left, kGameY + kMinimap.top, kGameX + kMinimap.right + 1,
                                       kGameY + kMinimap.bottom + 1};
// Magenta: nothing on an empty root shows it, so every search reads every pixel.
const platform::Colour kAbsent = platform::rgb(255, 0, 255);

Display* benchDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// The benchmark's own connection when it has MIT-SHM; else skips the benchmark.
Display* shmDisplay(benchmark::State& state) {
    Display* d = benchDisplay();
    if (d != nullptr && XShmQueryExtension(d)) return d;
    state.SkipWithError("no X display with MIT-SHM");
    return nullptr;
}

void OurCapture(benchmark::State& state) {
    platform::Screen& screen = platform::screen();
    platform::Frame frame;
    for (auto _ : state) {
        if (!screen.capture(kView.left, kView.top, kWidth, kHeight, frame)) state.SkipWithError("capture failed");
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}

// A miss over the rectangle (inclusive ends), its capture included.
void findColourBench(benchmark::State& state, const platform::Rect& exclusive) {
    const platform::Rect area{exclusive.left, exclusive.top, exclusive.right - 1, exclusive.bottom - 1};
    platform::Point pt;
    for (auto _ : state) {
        if (findcolour(kAbsent, pt, area, true, true, false, 8, {})) state.SkipWithError("the colour is on the screen");
        benchmark::ClobberMemory();
    }
}
void FindColour_View(benchmark::State& state) { findColourBench(state, kView); }
void FindColour_Minimap(benchmark::State& state) { findColourBench(state, kMinimapExclusive); }

// A segment of the rectangle's size attached to the benchmark's connection.
class RawSegment {
public:
    RawSegment(Display* d, const platform::Rect& r) : display_(d), rect_(r) {
        const int screen = DefaultScreen(d);
        image_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                 nullptr, &segment_, static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
        segment_.shmid = shmget(IPC_PRIVATE, bytes(), IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(d, &segment_);
        XSync(d, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    ~RawSegment() {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        XDestroyImage(image_);
        shmdt(segment_.shmaddr);
    }
    RawSegment(const RawSegment&) = delete;
    RawSegment& operator=(const RawSegment&) = delete;
    void get() { XShmGetImage(display_, DefaultRootWindow(display_), image_, rect_.left, rect_.top, AllPlanes); }
    const char* data() const { return image_->data; }
    std::size_t bytes() const { return static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(rect_.height()); }

private:
    Display* display_;
    platform::Rect rect_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
};

void rawBench(benchmark::State& state, const platform::Rect& r) {
    Display* d = shmDisplay(state);
    if (d == nullptr) return;
    RawSegment segment(d, r);
    for (auto _ : state) {
        segment.get();
        benchmark::ClobberMemory();
    }
}
void RawXShmGetImage(benchmark::State& state) { rawBench(state, kView); }
void RawXShmGetImage_Minimap(benchmark::State& state) { rawBench(state, kMinimapExclusive); }

// The least any capture must add to the raw request to use its pixels at
// all: reading them once (here a plain copy). It shows how much of the gap
// to the raw request is merely touching memory that the X server has just
// written, which costs the most when the server runs on a far core.
void RawXShmGetImageAndCopy(benchmark::State& state) {
    Display* d = shmDisplay(state);
    if (d == nullptr) return;
    RawSegment segment(d, kView);
    std::vector<char> copy(segment.bytes());
    for (auto _ : state) {
        segment.get();
        std::memcpy(copy.data(), segment.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

// The floor of a colour search in place: the raw request, then the scan
// kernel over the segment, with nothing between them.
void RawXShmGetImageAndScan(benchmark::State& state) {
    Display* d = shmDisplay(state);
    if (d == nullptr) return;
    RawSegment segment(d, kView);
    const pixelscan::Window window = pixelscan::windowAround(kAbsent, 8);
    for (auto _ : state) {
        segment.get();
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(segment.data());
        int hits = 0;
        for (int y = 0; y < kHeight; ++y) hits += pixelscan::firstInWindow(pixels + y * kWidth, kWidth, window) < kWidth;
        benchmark::DoNotOptimize(hits);
    }
}

void PerPixelXGetImage(benchmark::State& state) {
    Display* d = benchDisplay();
    if (d == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    const Window root = DefaultRootWindow(d);
    for (auto _ : state) {
        unsigned long sum = 0;
        for (int y = kView.top; y < kView.bottom; ++y)
            for (int x = kView.left; x < kView.right; ++x) {
                XImage* pixel = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
                sum += XGetPixel(pixel, 0, 0);
                XDestroyImage(pixel);
            }
        benchmark::DoNotOptimize(sum);
    }
}

// The X server does the work in another process: wall-clock time is what counts.
constexpr int kRepetitions = 5;
BENCHMARK(OurCapture)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(FindColour_View)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(RawXShmGetImage)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(RawXShmGetImageAndCopy)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(RawXShmGetImageAndScan)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(FindColour_Minimap)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(RawXShmGetImage_Minimap)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(kRepetitions);
BENCHMARK(PerPixelXGetImage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Prints as usual and keeps each benchmark's seconds per rectangle: the
// median of its repetitions, or its one run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (benchstats::judgedRun(run))
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    auto backend = platform::makeX11Platform(nullptr);
    if (!backend) {
        std::fprintf(stderr, "bench_capture needs an X display (DISPLAY)\n");
        return 1;
    }
    platform::install(std::move(backend));

    std::vector<char*> args;
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    benchstats::addDefaultFlag(argc, argv, args, interleave);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& s = reporter.seconds;
    auto us = [&](const char* name) { return s.at(name) * 1e6; };
    std::printf("\nMedians of %d repetitions, microseconds:\n", kRepetitions);
    for (const char* name : {"OurCapture", "FindColour_View", "RawXShmGetImage", "RawXShmGetImageAndCopy",
                             "RawXShmGetImageAndScan",
                             "FindColour_Minimap", "RawXShmGetImage_Minimap"})
        if (s.contains(name)) std::printf("  %-28s %9.1f\n", name, us(name));
    if (s.contains("PerPixelXGetImage")) std::printf("  %-28s %9.1f ms\n", "PerPixelXGetImage", us("PerPixelXGetImage") / 1e3);

    std::printf("\nRatios:\n");
    auto ratio = [&](const char* what, const char* a, const char* b, double goal) {
        if (!s.contains(a) || !s.contains(b)) return;
        const double r = s.at(a) / s.at(b);
        if (goal > 0)
            std::printf("  %-56s %6.2f   goal at most %.2f: %s\n", what, r, goal, r <= goal ? "met" : "NOT met");
        else
            std::printf("  %-56s %6.2f\n", what, r);
    };
    ratio("findcolour 512x344 view with capture / raw XShmGetImage", "FindColour_View", "RawXShmGetImage", 1.3);
    ratio("findcolour minimap 155x152 with capture / raw XShmGetImage", "FindColour_Minimap", "RawXShmGetImage_Minimap",
          1.15);
    ratio("capture 512x344 (converted copy) / raw XShmGetImage", "OurCapture", "RawXShmGetImage", 1.5);
    ratio("findcolour 512x344 view / (raw XShmGetImage + one copy)", "FindColour_View", "RawXShmGetImageAndCopy", 0);
    ratio("findcolour 512x344 view / (raw XShmGetImage + scan kernel)", "FindColour_View", "RawXShmGetImageAndScan", 0);
    if (s.contains("PerPixelXGetImage") && s.contains("FindColour_View"))
        std::printf("  %-56s %6.0f\n", "per-pixel XGetImage / findcolour 512x344 view",
                    s.at("PerPixelXGetImage") / s.at("FindColour_View"));
    return 0;
}
