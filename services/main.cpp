// The program's entry point.
#include <cstdio>
#include <string>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "services/crashreport.h"
#include "services/startup.h"
#include "services/versionstamp.h"

GRINDOLET_VERSION_STAMP(GRINDOLET_VERSION_TEXT)

int main(int argc, char** argv) {
    const startup::CommandWord word = startup::commandWord(argc, argv);
    // The update script's pause run must not need a display: nothing of the
    // windowing system may be touched before this.
    if (word == startup::CommandWord::Pause) {
        startup::pauseRun();
        return 0;
    }
    // A desktop we cannot use ends the run here, before Qt or any window
    // would fail on it.
    if (const std::string problem = platform::desktopProblem(); !problem.empty()) {
        std::fprintf(stderr, "grindolet: %s\n", problem.c_str());
        return 1;
    }
    crashreport::install();
    startup::setApplicationSettings();
    GrindoletApplication app(argc, argv);
    // Started by the freeze watchdog of a run that stands still.
    if (const std::int64_t frozen = crashreport::frozenRunArgument(argc, argv); frozen != 0)
        return crashreport::showFrozenReport(frozen, crashreport::frozenRunHeld(argc, argv));
    const crashreport::FreezeWatchdog watchdog;
    return startup::runNormally(word);
}
