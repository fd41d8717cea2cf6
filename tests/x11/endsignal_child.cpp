// Test equipment: the program's start, close and end on the X11 desktop with
// the primary button held down by the program, for the end-signal tests to
// signal. Arguments: the settings file, the program's folder, and "freeze" to
// have the message loop stand still once the run is ready.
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
    GrindoletApplication app(argc, argv);
    storedsettings::setSettingsFile(argv[1]);
    platform::setProgramDir(argv[2]);
    platform::install(platform::makeDefault());
    if (!startup::startNormalRun(startup::CommandWord::None)) return 3;
    startup::closeOnEndSignals();
    platform::input().setCursorPos(600, 500);
    platform::input().sendButton(platform::MouseButton::Left, true);
    // Ready once the loop runs and the main window has painted (and loaded
    // the settings).
    const bool freeze = argc > 3 && std::string(argv[3]) == "freeze";
    QTimer::singleShot(300, [freeze] {
        std::printf("ready\n");
        std::fflush(stdout);
        if (freeze) std::this_thread::sleep_for(std::chrono::minutes(2));
    });
    const int result = GrindoletApplication::exec();
    platform::releaseEndSignals();
    startup::destroyPermanentForms();
    return result;
}
