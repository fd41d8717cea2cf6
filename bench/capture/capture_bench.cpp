// Capturing the game view's 512 by 344 rectangle three ways in one run, then
// the ratios: our capture against a single raw XShmGetImage into a ready
// segment (the floor), and one XGetImage per pixel against ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_platform.h"

namespace {

constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 512;
constexpr int kHeight = 344;

Display* benchDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

void OurCapture(benchmark::State& state) {
    // Made once: the benchmark calls this function several times.
    static const auto backend = platform::makeX11Platform(nullptr);
    if (!backend) {
        state.SkipWithError("no X display");
        return;
    }
    platform::Screen& screen = backend->screen();
    platform::Frame frame;
    for (auto _ : state) {
        if (!screen.capture(kLeft, kTop, kWidth, kHeight, frame)) state.SkipWithError("capture failed");
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}

// A segment of the rectangle's size attached to the benchmark's connection.
class RawSegment {
public:
    explicit RawSegment(Display* d) : display_(d) {
        const int screen = DefaultScreen(d);
        image_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                 nullptr, &segment_, kWidth, kHeight);
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * kHeight, IPC_CREAT | 0600);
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
    void get() { XShmGetImage(display_, DefaultRootWindow(display_), image_, kLeft, kTop, AllPlanes); }
    const char* data() const { return image_->data; }
    std::size_t bytes() const { return static_cast<std::size_t>(image_->bytes_per_line) * kHeight; }

private:
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
};

void RawXShmGetImage(benchmark::State& state) {
    Display* d = benchDisplay();
    if (d == nullptr || !XShmQueryExtension(d)) {
        state.SkipWithError("no X display with MIT-SHM");
        return;
    }
    RawSegment segment(d);
    for (auto _ : state) {
        segment.get();
        benchmark::ClobberMemory();
    }
}

// The least any capture must add to the raw request to use its pixels at
// all: reading them once (here a plain copy). It shows how much of the gap
// to the raw request is the conversion and how much is merely touching
// memory that the X server has just written, which costs the most when the
// server runs on a far core.
void RawXShmGetImageAndCopy(benchmark::State& state) {
    Display* d = benchDisplay();
    if (d == nullptr || !XShmQueryExtension(d)) {
        state.SkipWithError("no X display with MIT-SHM");
        return;
    }
    RawSegment segment(d);
    std::vector<char> copy(segment.bytes());
    for (auto _ : state) {
        segment.get();
        std::memcpy(copy.data(), segment.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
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
        for (int y = kTop; y < kTop + kHeight; ++y)
            for (int x = kLeft; x < kLeft + kWidth; ++x) {
                XImage* pixel = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
                sum += XGetPixel(pixel, 0, 0);
                XDestroyImage(pixel);
            }
        benchmark::DoNotOptimize(sum);
    }
}

// The X server does the work in another process: wall-clock time is what counts.
BENCHMARK(OurCapture)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RawXShmGetImage)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RawXShmGetImageAndCopy)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PerPixelXGetImage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Prints as usual and keeps each benchmark's seconds per rectangle.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& s = reporter.seconds;
    if (!s.contains("OurCapture")) return 1;
    const double ours = s.at("OurCapture");
    std::printf("\n%dx%d rectangle, seconds per capture: ours %.1f us", kWidth, kHeight, ours * 1e6);
    if (s.contains("RawXShmGetImage")) std::printf(", raw XShmGetImage %.1f us", s.at("RawXShmGetImage") * 1e6);
    if (s.contains("RawXShmGetImageAndCopy"))
        std::printf(", raw XShmGetImage + copy %.1f us", s.at("RawXShmGetImageAndCopy") * 1e6);
    if (s.contains("PerPixelXGetImage")) std::printf(", per-pixel XGetImage %.1f ms", s.at("PerPixelXGetImage") * 1e3);
    std::printf("\n");
    if (s.contains("RawXShmGetImage"))
        std::printf("ours / raw XShmGetImage = %.2f (goal: at most 1.5)\n", ours / s.at("RawXShmGetImage"));
    if (s.contains("RawXShmGetImageAndCopy"))
        std::printf("ours / (raw XShmGetImage + one copy) = %.2f\n", ours / s.at("RawXShmGetImageAndCopy"));
    if (s.contains("PerPixelXGetImage"))
        std::printf("per-pixel XGetImage / ours = %.0f\n", s.at("PerPixelXGetImage") / ours);
    return 0;
}
