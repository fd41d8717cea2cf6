// The engine's links to the other permanent forms of the program, read as
// plain form state. Each link looks the form up when it is used, since the
// forms are created after the main window.
#include <QCheckBox>
#include <QLineEdit>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/bankrununit.h"
#include "runs/cusomcolourunit.h"
#include "runs/positionunit.h"
#include "services/helpfiles.h"
#include "services/screenshotunit.h"
#include "services/screenviewerunit.h"
#include "services/settingsunit.h"
#include "services/statranking.h"

namespace {

// Reads the given check box of the settings form through a pointer to member, at the moment of the
// call; it answers false while the settings form or that box does not exist yet, so the link can
// be made before the forms are.
std::function<bool()> settingscheck(QCheckBox* TSettings::*box) {
    return [box] { return Settings != nullptr && Settings->*box != nullptr && (Settings->*box)->isChecked(); };
}

}  // namespace

// Fills every link that nobody set with the form that serves it.
void linkpermanentforms() {
    linkstepforms();
    // This link goes into the colour probe's links, not the engine's; the form is opened for the
    // engine object Rune as it stands when the link is called.
    if (!probelinks.customcolourmodal) probelinks.customcolourmodal = [] { showcustomcolourform(Rune); };
    if (!links.showlog) links.showlog = settingscheck(&TSettings::showlog);
    if (!links.infodownloadcheck) links.infodownloadcheck = settingscheck(&TSettings::infodownloadcheck);
    if (!links.relogonmultirock) links.relogonmultirock = settingscheck(&TSettings::relogonmultirock);
    if (!links.usebankrun)
        links.usebankrun = [] { return bankrun != nullptr && bankrun->usebankrun->isChecked(); };
    if (!links.positionwindowplace)
        links.positionwindowplace = [] {
            // Without the position form the place is the default point.
            return runepos != nullptr ? platform::Point{runepos->x(), runepos->y()} : platform::Point{};
        };
    if (!links.positionwindowmodal)
        links.positionwindowmodal = [] {
            // Without the position form the game view's present origin comes back, so the caller
            // keeps its place; otherwise the modal form runs to its end and its client top-left is
            // read after it closes.
            if (runepos == nullptr) return platform::Point{gamex, gamey};
            runepos->exec();
            const QPoint client = runepos->clientTopLeft();
            return platform::Point{client.x(), client.y()};
        };
    if (!links.writehelpfiles) links.writehelpfiles = [] { helpfiles::extracthelp(); };
    if (!links.showstats)
        links.showstats = [] {
            // Each show link below does nothing while its form is absent.
            if (stats != nullptr) stats->show();
        };
    if (!links.showautocraft)
        links.showautocraft = [] {
            if (AutoCraft != nullptr) AutoCraft->show();
        };
    if (!links.showautosmith)
        links.showautosmith = [] {
            if (autosmithform != nullptr) autosmithform->show();
        };
    if (!links.showscreenshotform)
        links.showscreenshotform = [] {
            if (screenshotform != nullptr) screenshotform->show();
        };
    if (!links.showscreenviewer)
        links.showscreenviewer = [] {
            // A new viewer is made on each call; its directory comes from the screenshot form's
            // directory field, or is empty without that form.
            screenviewer = new Tscreenviewer();
            screenviewer->files.setDirectory(screenshotform != nullptr ? screenshotform->dir->text() : QString());
            screenviewer->show();
        };
}
