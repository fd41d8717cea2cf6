// Test equipment: the program's start, close and end on the X11 desktop with
// the primary button held down by the program, for the end-signal and
// display-loss tests. Arguments: the settings file, the program's folder, and
// what the run does once it is ready: "freeze" has the message loop stand
// still, "task" reads the screen and idles in a loop as a task does; nothing,
// it waits in the message loop; "exit" calls exit(3) as a library might, and
// "terminate" does so with std::terminate called from within exit().
// "linger" has the process stay a second after
// the run has ended.
#include <QTimer>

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
#include "services/startup.h"
#include "services/storedsettings.h"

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
    std::printf("starting\n");
    std::fflush(stdout);
    const int result = startup::runNormally(startup::CommandWord::None, [&then] {
        platform::input().setCursorPos(600, 500);
        platform::input().sendButton(platform::MouseButton::Left, true);
        // Ready once the loop runs and the main window has painted (and loaded
        // the settings).
        QTimer::singleShot(300, [&then] {
            std::printf("ready\n");
            std::fflush(stdout);
            if (then == "freeze") std::this_thread::sleep_for(std::chrono::minutes(2));
            if (then == "exit" || then == "terminate") std::exit(3);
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
