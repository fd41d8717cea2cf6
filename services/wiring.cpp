/*
 * Builds the closures through which the engine, the menus and the sign-up form reach the forms.
 * Each closure reads a global form pointer only when it is called, and answers a fixed default or
 * does nothing while that form does not exist. The helpers before linkforms turn a form's member
 * pointer into such a closure. fill leaves any link that is already set untouched, so linkforms
 * and linkmail keep earlier assignments; wireprogram empties every link first, so the same calls
 * then set them all.
 */
#include "services/wiring.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/autotrainareaunit.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/cusomcolourunit.h"
#include "runs/positionunit.h"
#include "runs/staythereunit.h"
#include "services/helpfiles.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/screenshotunit.h"
#include "services/screenviewerunit.h"
#include "services/serialunit.h"
#include "services/settingsunit.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/storedsettings.h"
#include "services/updatecenter.h"

namespace wiring {

namespace {

// Works for any hook that tests false when unset, such as an empty std::function; the first value
// assigned wins and later calls change nothing.
template <class Hook, class Value>
void fill(Hook& hook, Value&& value) {
    if (!hook) hook = std::forward<Value>(value);
}

// The pointer to member lets one helper serve every check box of the form; the result is false
// when either the form or that box is missing.
std::function<bool()> settingscheck(QCheckBox* TSettings::*box) {
    return [box] { return Settings != nullptr && Settings->*box != nullptr && (Settings->*box)->isChecked(); };
}

std::function<bool()> bankruncheck(QCheckBox* Tbankrun::*box) {
    return [box] { return bankrun != nullptr && bankrun->*box != nullptr && (bankrun->*box)->isChecked(); };
}

// Shows the form the global points to when it is used, if there is one then.
template <class Form>
std::function<void()> showing(Form* const& form) {
    // Captures the global pointer variable itself rather than its current value, so a form created
    // after wiring is still found; the argument must outlive the link, as the globals passed here
    // do.
    return [&form] {
        if (form != nullptr) form->show();
    };
}

// Runs one of the bank run form's walks, if the form exists.
std::function<void()> bankrunwalk(void (Tbankrun::*walk)()) {
    return [walk] {
        if (bankrun != nullptr) (bankrun->*walk)();
    };
}

template <class Box>
std::function<bool()> staytherebox(Box* TStaytheresetup::*box) {
    // False when there is no set-up form; otherwise the box's current state.
    return [box] { return Staytheresetup != nullptr && (Staytheresetup->*box)->isChecked(); };
}

// The advanced settings form: its options and its template pictures.
void linksettings() {
    fill(links.showlog, settingscheck(&TSettings::showlog));
    fill(links.infodownloadcheck, settingscheck(&TSettings::infodownloadcheck));
    fill(links.relogonmultirock, settingscheck(&TSettings::relogonmultirock));
    // No form gives nullopt, which keeps "no form" apart from whatever Settings->image returns for
    // an unknown name.
    fill(links.settingsimage, [](const std::string& name) -> std::optional<TImage*> {
        if (Settings == nullptr) return std::nullopt;
        return Settings->image(name);
    });
    fill(links.playinventoryalarm, [] { playinventoryalarm(); });
}

// The StayThere set-up form's options, which the corrections read at every use.
void linkstaytheresetup() {
    fill(links.staytherecheck, staytherebox(&TStaytheresetup::staytherecheck));
    fill(links.staythereadvanced, staytherebox(&TStaytheresetup::staythereadvanced));
    fill(links.spiralcheck, staytherebox(&TStaytheresetup::spiralcheck));
    fill(links.turbomode, staytherebox(&TStaytheresetup::turbomode));
    // Without the form, failmax answers the text "3" and the spacing and range getters below
    // answer 3 and 40; the setters then do nothing.
    fill(links.failmax, [] {
        return Staytheresetup != nullptr ? Staytheresetup->failmax->cleanText().toStdString() : std::string("3");
    });
    fill(links.spacing, [] { return Staytheresetup != nullptr ? Staytheresetup->spacing->value() : 3; });
    fill(links.setspacing, [](int value) {
        if (Staytheresetup != nullptr) Staytheresetup->spacing->setValue(value);
    });
    fill(links.staythererange, [] { return Staytheresetup != nullptr ? Staytheresetup->staythererange->value() : 40; });
    fill(links.setstaythererange, [](int value) {
        if (Staytheresetup != nullptr) Staytheresetup->staythererange->setValue(value);
    });
}

// The bank run form: its choices, its checks, its pictures and the walks.
void linkbankrun() {
    fill(links.usebankrun, bankruncheck(&Tbankrun::usebankrun));
    fill(links.usebedrun, bankruncheck(&Tbankrun::usebedrun));
    fill(links.droprubbish, bankruncheck(&Tbankrun::chkDroprubbish));
    // With no bank run form both answers are false.
    fill(links.inventoryfull, [] { return bankrun != nullptr && bankrun->inventoryfull(); });
    fill(links.istootired, [] { return bankrun != nullptr && bankrun->istootired(); });
    fill(links.bankrunimage,
         [](const std::string& name) { return bankrun != nullptr ? bankrun->picture(name) : nullptr; });
    fill(links.dobankrun, bankrunwalk(&Tbankrun::dobankrun));
    fill(links.dosmeltrun, bankrunwalk(&Tbankrun::autosmelt));
    fill(links.dobedrun, bankrunwalk(&Tbankrun::dobedrun));
}

// The positioning window and the fighting options' forms.
void linkpositioning() {
    fill(links.positionwindowplace, [] {
        return runepos != nullptr ? platform::Point{runepos->x(), runepos->y()} : platform::Point{};
    });
    fill(links.positionwindowmodal, [] {
        // Without the positioning window the game's own origin is returned; otherwise exec blocks
        // until the window closes, and its client top-left at that moment is the answer.
        if (runepos == nullptr) return platform::Point{gamex, gamey};
        runepos->exec();
        const QPoint client = runepos->clientTopLeft();
        return platform::Point{client.x(), client.y()};
    });
    fill(links.trainareawindow, []() -> QDialog* { return autotrainarea; });
    fill(links.showbonecollector, showing(bonecollector));
    // With no bone collector every option keeps BoneOptions' default.
    fill(links.boneoptions, [] {
        BoneOptions o;
        if (bonecollector == nullptr) return o;
        o.attackbone = bonecollector->attackbone->isChecked();
        o.underplayer = bonecollector->underplayer->isChecked();
        o.searchscreen = bonecollector->searchscreen->isChecked();
        o.bonetrack = bonecollector->bonetrack->value();
        return o;
    });
    fill(links.customcolourmodal, [] { showcustomcolourform(Rune); });
}

// The forms the main window only opens, and the stat upload form.
void linkopenedforms() {
    fill(links.showstats, showing(stats));
    fill(links.showautocraft, showing(AutoCraft));
    fill(links.showautosmith, showing(autosmithform));
    fill(links.showscreenshotform, showing(screenshotform));
    // Each call creates a new viewer and points the global at it; the folder is the screenshot
    // form's, or an empty QString when that form does not exist.
    fill(links.showscreenviewer, [] {
        screenviewer = new Tscreenviewer();
        screenviewer->files.setDirectory(screenshotform != nullptr ? screenshotform->dir->text() : QString());
        screenviewer->show();
    });
    fill(links.writehelpfiles, [] { helpfiles::extracthelp(); });
    fill(links.statuploadform, []() -> QWidget* { return statupload; });
    fill(links.fetchstatranking, [] {
        // Loads the site addresses before reading SiteAddresses, then saves the downloaded stat
        // ranking as stats.tmp in the program folder.
        LoadSiteAddresses(false);
        DownloadTextToFile(SiteAddresses[kSiteStatRanking], platform::programDir() + "/stats.tmp");
    });
}

}  // namespace

void linkforms() {
    linksettings();
    linkstaytheresetup();
    linkbankrun();
    linkpositioning();
    linkopenedforms();
}

void linkmail() {
    fill(endprogram, [] {
        // beginEnding is called before the event loop is told to quit.
        platform::beginEnding();
        QCoreApplication::quit();
    });
    fill(links.showsignup, [] {
        // A new sign-up form is created and shown on every call, and the newsletter form below the
        // same way.
        Serialgen = new TSerialgen();
        Serialgen->show();
    });
    fill(menus::formlinks.shownewsletter, [] {
        newsletterform = new Tnewsletterform();
        // Application modality blocks input to the other windows while the newsletter form is
        // open.
        newsletterform->setWindowModality(Qt::ApplicationModal);
        newsletterform->show();
    });
}

void wireprogram() {
    // Emptying the links first makes every fill that follows take effect, which is how wireprogram
    // replaces what was set before.
    links = EngineLinks{};
    menus::formlinks = {};
    endprogram = nullptr;
    linkforms();
    linkmail();
    // These links are assigned directly, not through fill, so they are set even when a test had
    // its own.
    links.settingskeyexists = [] { return storedsettings::settingskeyexists(); };
    links.loadsetup = [] { storedsettings::loadsetup(); };
    links.savesetup = [] { storedsettings::savesetup(); };
    links.advertrefresh = [] { menus::AdMemoDblClick(); };
    links.getdriveserial = [] { return GetDriveSerial(); };
    menus::formlinks.showupdatecenter = updates::showUpdateCenter;
    // Both keys are set together, program first, matching the field order of SigningKeys.
    updates::signingkeys = {updates::kProgramPublicKey, menus::kCompanionPublicKey};
}

}  // namespace wiring
