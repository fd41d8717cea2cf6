// The mode steps' links to the bank run form and the advanced settings form's
// alarm, read as plain form state. Each link looks its form up when used, since
// the forms are created after the main window.
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

#include "engine/runeunit.h"
#include "runs/bankrununit.h"
#include "runs/staythereunit.h"
#include "services/settingsunit.h"

namespace {

// Builds a reader for one check box of the bank run form, chosen by member pointer; it reports
// false while the form or that box does not exist yet, so a step may ask before the form is made.
std::function<bool()> bankruncheck(QCheckBox* Tbankrun::*box) {
    return [box] { return bankrun != nullptr && bankrun->*box != nullptr && (bankrun->*box)->isChecked(); };
}

// Serves any box type with isChecked, and reports false while the set-up form does not exist.
template <class Box>
std::function<bool()> staytherebox(Box* TStaytheresetup::*box) {
    return [box] { return Staytheresetup != nullptr && (Staytheresetup->*box)->isChecked(); };
}

// The StayThere set-up form's options, which the corrections read at every use.
void linkstaytheresetup() {
    // Each link is set only when empty, so calling this again keeps links already set and the
    // function may run more than once.
    if (!links.staytherecheck) links.staytherecheck = staytherebox(&TStaytheresetup::staytherecheck);
    if (!links.staythereadvanced) links.staythereadvanced = staytherebox(&TStaytheresetup::staythereadvanced);
    if (!links.spiralcheck) links.spiralcheck = staytherebox(&TStaytheresetup::spiralcheck);
    if (!links.turbomode) links.turbomode = staytherebox(&TStaytheresetup::turbomode);
    if (!links.failmax)
        links.failmax = [] {
            // Until the form exists the readers give its initial values, a fail limit of "3",
            // spacing 3 and range 40, and the setters do nothing.
            return Staytheresetup != nullptr ? Staytheresetup->failmax->cleanText().toStdString() : std::string("3");
        };
    if (!links.spacing)
        links.spacing = [] { return Staytheresetup != nullptr ? Staytheresetup->spacing->value() : 3; };
    if (!links.setspacing)
        links.setspacing = [](int value) {
            if (Staytheresetup != nullptr) Staytheresetup->spacing->setValue(value);
        };
    if (!links.staythererange)
        links.staythererange = [] { return Staytheresetup != nullptr ? Staytheresetup->staythererange->value() : 40; };
    if (!links.setstaythererange)
        links.setstaythererange = [](int value) {
            if (Staytheresetup != nullptr) Staytheresetup->staythererange->setValue(value);
        };
}

}  // namespace

void linkstepforms() {
    linkstaytheresetup();
    if (!links.usebedrun) links.usebedrun = bankruncheck(&Tbankrun::usebedrun);
    if (!links.droprubbish) links.droprubbish = bankruncheck(&Tbankrun::chkDroprubbish);
    // The bank run's own tests and runs also go through the form object; with no form the
    // inventory counts as not full, the tired test as false, and the runs do nothing.
    if (!links.inventoryfull) links.inventoryfull = [] { return bankrun != nullptr && bankrun->inventoryfull(); };
    if (!links.istootired) links.istootired = [] { return bankrun != nullptr && bankrun->istootired(); };
    // A missing form gives a null picture, which the StayThere+ lookup treats as nothing to search
    // for.
    if (!links.bankrunimage)
        links.bankrunimage = [](const std::string& name) { return bankrun != nullptr ? bankrun->picture(name) : nullptr; };
    if (!links.dobankrun) links.dobankrun = [] {
        if (bankrun != nullptr) bankrun->dobankrun();
    };
    if (!links.dosmeltrun) links.dosmeltrun = [] {
        if (bankrun != nullptr) bankrun->autosmelt();
    };
    if (!links.dobedrun) links.dobedrun = [] {
        if (bankrun != nullptr) bankrun->dobedrun();
    };
    if (!links.playinventoryalarm) links.playinventoryalarm = [] { playinventoryalarm(); };
}
