// The mode steps' links to the bank run form and the advanced settings form's
// alarm, read as plain form state. Each link looks its form up when used, since
// the forms are created after the main window.
#include <QCheckBox>

#include "engine/runeunit.h"
#include "runs/bankrununit.h"
#include "services/settingsunit.h"

namespace {

std::function<bool()> bankruncheck(QCheckBox* Tbankrun::*box) {
    return [box] { return bankrun != nullptr && bankrun->*box != nullptr && (bankrun->*box)->isChecked(); };
}

}  // namespace

void linkstepforms() {
    if (!links.usebedrun) links.usebedrun = bankruncheck(&Tbankrun::usebedrun);
    if (!links.droprubbish) links.droprubbish = bankruncheck(&Tbankrun::chkDroprubbish);
    if (!links.inventoryfull) links.inventoryfull = [] { return bankrun != nullptr && bankrun->inventoryfull(); };
    if (!links.istootired) links.istootired = [] { return bankrun != nullptr && bankrun->istootired(); };
    if (!links.bankrunimage)
        links.bankrunimage = [](const std::string& name) { return bankrun != nullptr ? bankrun->picture(name) : nullptr; };
    if (!links.dobankrun) links.dobankrun = [] {
        if (bankrun != nullptr) bankrun->dobankrun();
    };
    if (!links.playinventoryalarm) links.playinventoryalarm = [] { playinventoryalarm(); };
}
