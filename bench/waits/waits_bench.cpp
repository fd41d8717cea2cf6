// The processor time of the idle program with its main window shown and of
// the engine's two input waits, over a long wait each, measured from the
// process's own usage, and the delay from a held secondary button to the end
// of an interruptible wait. Runs on the X server of DISPLAY; the presses come
// through XTest from a second connection.
//   bench_waits [wait_seconds=60] [repetitions=5]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench/median.h"
#include "engine/runeunit.h"
#include "platform/platform.h"
#include "services/wiring.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Presses and releases a physical button from a connection of its own, as a user's hand would.
class Hand {
public:
    Hand() : display_(XOpenDisplay(nullptr)) {}
    ~Hand() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_ = nullptr;
};

// Percent of one core the wait used.
double coreShare(const std::function<void()>& wait) {
    const auto wallStart = SteadyClock::now();
    const double cpuStart = processorSeconds();
    wait();
    const double cpu_s = processorSeconds() - cpuStart;
    const double wall_s = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
    return 100.0 * cpu_s / wall_s;
}

void report(const char* what, const std::vector<double>& values, const char* unit, double goal) {
    const double middle = benchstats::median(values);
    std::printf("%-44s median %8.3f %s  (min %.3f, max %.3f; goal at most %.1f %s) %s\n", what, middle, unit,
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                goal, unit, middle <= goal ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const int wait_s = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 59) : 59;
    const int repetitions = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
    // Stored settings go to a folder of the benchmark's own, never the user's.
    char home[] = "/tmp/grindolet-bench-XXXXXX";
    if (mkdtemp(home) != nullptr) setenv("XDG_CONFIG_HOME", home, 1);
    setenv("GRINDOLET_PLATFORM", "x11", 1);
    QApplication app(argc, argv);
    Hand hand;
    if (!hand.ok()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    resetEngineState();
    platform::install(platform::makeDefault());
    wiring::linkforms();
    TRune rune;
    rune.show();
    constexpr unsigned kPrimary = 1, kSecondary = 3;

    std::vector<double> idleShare, interruptibleShare, clickShare, seenAfter_ms;
    for (int i = 0; i < repetitions; ++i) {
        // The program between tasks: its message loop and nothing else.
        idleShare.push_back(coreShare([&] {
            QEventLoop loop;
            QTimer::singleShot(wait_s * 1000, &loop, &QEventLoop::quit);
            loop.exec();
        }));
        interruptibleShare.push_back(coreShare([&] { rune.waitseconds(0, wait_s, true); }));

        // The primary button goes down at the end and stays down until the wait
        // returns; waitclick then adds its 300 ms. The press lands beside the
        // main window: one on it would be no click in the game.
        const QRect shown = rune.frameGeometry();
        hand.moveTo(shown.right() + 10 < 1000 ? shown.right() + 10 : 2, shown.top());
        QTimer::singleShot(wait_s * 1000, [&] { hand.button(kPrimary, true); });
        clickShare.push_back(coreShare([&] { rune.waitclick(); }));
        hand.button(kPrimary, false);

        // The secondary button held a while into a long wait.
        SteadyClock::time_point pressed{};
        QTimer::singleShot(700 + 37 * i, [&] {
            pressed = SteadyClock::now();
            hand.button(kSecondary, true);
        });
        rune.waitseconds(0, 30, true);
        seenAfter_ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - pressed).count());
        hand.button(kSecondary, false);
        std::printf("repetition %d: idle %.3f %%, waitseconds %.3f %%, waitclick %.3f %%, secondary seen after %.3f ms\n",
                    i + 1, idleShare.back(), interruptibleShare.back(), clickShare.back(), seenAfter_ms.back());
        std::fflush(stdout);
    }
    std::printf("%d repetitions of %d s waits\n", repetitions, wait_s);
    report("idle, main window shown: share of a core", idleShare, "%", 0.3);
    report("waitseconds (interruptible): share of a core", interruptibleShare, "%", 0.3);
    report("waitclick: share of a core", clickShare, "%", 0.3);
    report("held secondary button seen after", seenAfter_ms, "ms", 20.0);
    platform::install(nullptr);
    return 0;
}
