#include "services/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <exception>
#include <thread>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/settingsfile.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/autotrainareaunit.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/positionunit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/crashreport.h"
#include "services/helpfiles.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/picviewunit.h"
#include "services/screenshotunit.h"
#include "services/settingsunit.h"
#include "services/splashunit.h"
#include "services/serialunit.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/storedsettings.h"
#include "services/updatecenter.h"
#include "services/wiring.h"

namespace startup {

namespace {

template <typename Form>
void createForm(Form*& global, const char* name, const std::function<void(const std::string&)>& created) {
    try {
        auto* form = new Form();
        // A form may already have claimed its global in its own constructor.
        global = form;
    } catch (...) {
        crashreport::handle(std::current_exception(), std::string("creating the form ") + name);
    }
    if (created) created(name);
}

template <typename Form>
void destroyForm(Form*& global) {
    delete global;
    global = nullptr;
}

}  // namespace

CommandWord commandWord(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr) return CommandWord::None;
    const std::string first = argv[1];
    if (first == kPauseWord) return CommandWord::Pause;
    if (first == kNewVersionWord) return CommandWord::NewVersion;
    return CommandWord::None;
}

void pauseRun() { std::this_thread::sleep_for(std::chrono::milliseconds(kPauseRun_ms)); }

void setApplicationSettings() {
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setOrganizationName(kApplicationTitle);
    helpfiles::setHelpFile(helpfiles::kContentsPage);
}

void greetNewVersion() {
    QFile::remove(QString::fromStdString(platform::besideProgram(kUpdateScript)));
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Information;
    request.caption = kApplicationTitle;
    request.text = kWelcomeText;
    platform::dialogs().message(request);
}

void createPermanentForms(const std::function<void(const std::string&)>& created) {
    createForm(Rune, "Rune", created);
    createForm(runepos, "runepos", created);
    createForm(autosmithform, "autosmithform", created);
    createForm(AutoCraft, "AutoCraft", created);
    createForm(Staytheresetup, "Staytheresetup", created);
    createForm(bonecollector, "bonecollector", created);
    createForm(bankrun, "bankrun", created);
    createForm(stats, "stats", created);
    createForm(statupload, "statupload", created);
    createForm(picview, "picview", created);
    createForm(autotrainarea, "autotrainarea", created);
    createForm(Settings, "Settings", created);
    createForm(screenshotform, "screenshotform", created);
    createForm(Roadmapform, "Roadmapform", created);
}

void destroyPermanentForms() {
    destroyForm(Roadmapform);
    destroyForm(screenshotform);
    destroyForm(Settings);
    destroyForm(autotrainarea);
    destroyForm(picview);
    destroyForm(statupload);
    destroyForm(stats);
    destroyForm(bankrun);
    destroyForm(bonecollector);
    destroyForm(Staytheresetup);
    destroyForm(AutoCraft);
    destroyForm(autosmithform);
    destroyForm(runepos);
    destroyForm(Rune);
    releaseVersionInfo();
    releaseSiteAddresses();
}

bool startNormalRun(CommandWord word) {
    setApplicationSettings();
    storedsettings::loadservicesettings();
    splashscreen = new Tsplashscreen();
    splashscreen->showAndPaint();
    if (word == CommandWord::NewVersion) greetNewVersion();
    wiring::wireprogram();
    createPermanentForms();
    // The splash stays up and the program does not answer meanwhile.
    platform::clock().block(kSplashHold_ms);
    splashscreen->hide();
    delete splashscreen;
    splashscreen = nullptr;
    if (Rune == nullptr) return false;
    menus::bindMainWindow(*Rune);
    Rune->show();
    return true;
}

void closeOnEndSignals() {
    platform::catchEndSignals([](int) {
        if (platform::ending()) return;
        // Asked from outside, perhaps with nobody at the screen: what the
        // program holds is let go first, and the close asks nothing (what it
        // has to say goes to the error stream and the log). Before the main
        // window exists, the start goes straight to the end.
        platform::beginEnding();
        if (Rune != nullptr) Rune->close();
    });
}

int runNormally(CommandWord word, const std::function<void()>& looping) {
    // Caught before the first private settings copy is made, so that a signal
    // during the splash removes them as any other does.
    closeOnEndSignals();
    int result = 1;
    if (startNormalRun(word)) {
        if (looping) looping();
        // A signal seen before the loop runs has closed the main window already.
        result = platform::ending() ? 0 : GrindoletApplication::exec();
    }
    destroyPermanentForms();
    // The copies go while the signals are still ours: one that meets their
    // old action then finds nothing left to remove.
    platform::discardSettingsCopies(0);
    platform::releaseEndSignals();
    return result;
}

}  // namespace startup
