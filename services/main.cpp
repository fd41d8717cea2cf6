// The program's entry point.
#include "engine/runeunit.h"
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
    crashreport::install();
    startup::setApplicationSettings();
    GrindoletApplication app(argc, argv);
    int result = 1;
    if (startup::startNormalRun(word)) result = GrindoletApplication::exec();
    startup::destroyPermanentForms();
    return result;
}
