// Test equipment: the program's start, close and end on the X11 desktop with
// the primary button held down by the program, for the end-signal and
// display-loss tests. Arguments: the settings file, the program's folder, and
// what the run does once it is ready: "freeze" has the message loop stand
// still, "task" reads the screen and idles in a loop as a task does; nothing,
// it waits in the message loop; "exit" calls exit(3) as a library might, and
// "terminate" does so with std::terminate called from within exit(), and
// "slowexit" with an exit handler that takes two minutes (it prints
// "exiting" first). "linger" has the process stay a second after the run has
// ended. "splashsignal" sends the run SIGTERM when the splash is shown, so
// that its handler runs while the splash waits for its window. Once ready, the
// run prints its main window's id ("window N").
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "services/crashreport.h"
#include "services/splashunit.h"
#include "services/startup.h"
#include "services/storedsettings.h"

namespace {
// Sends the run SIGTERM as the splash is shown.
class SignalAtSplash final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!sent_ && event->type() == QEvent::Show && dynamic_cast<Tsplashscreen*>(watched) != nullptr) {
            sent_ = true;
            ::kill(::getpid(), SIGTERM);
        }
        return false;
    }

private:
    bool sent_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    crashreport::install();
    GrindoletApplication app(argc, argv);
    storedsettings::setSettingsFile(argv[1]);
    platform::setProgramDir(argv[2]);
    platform::install(platform::makeDefault());
    const std::string then = argc > 3 ? argv[3] : "";
    // The start says so first, for a test that takes the display away during
    // the splash.
    // Before the end signals are caught: it runs after their exit handler.
    if (then == "terminate") std::atexit([] { std::terminate(); });
    if (then == "slowexit")
        std::atexit([] {
            std::printf("exiting\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::minutes(2));
        });
    SignalAtSplash signalAtSplash;
    if (then == "splashsignal") app.installEventFilter(&signalAtSplash);
    std::printf("starting\n");
    std::fflush(stdout);
    const int result = startup::runNormally(startup::CommandWord::None, [&then] {
        platform::input().setCursorPos(600, 500);
        platform::input().sendButton(platform::MouseButton::Left, true);
        // Ready once the loop runs and the main window has painted (and loaded
        // the settings).
        QTimer::singleShot(300, [&then] {
            if (Rune != nullptr) std::printf("window %llu\n", static_cast<unsigned long long>(Rune->winId()));
            std::printf("ready\n");
            std::fflush(stdout);
            if (then == "freeze") std::this_thread::sleep_for(std::chrono::minutes(2));
            if (then == "exit" || then == "terminate" || then == "slowexit") std::exit(3);
            if (then == "task") {
                platform::Frame frame;
                while (!platform::ending()) {
                    platform::screen().capture(0, 0, 200, 200, frame);
                    platform::clock().idle(50);
                }
            }
        });
    });
    if (then == "linger") {
        std::printf("ended\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return result;
}
