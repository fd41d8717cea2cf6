// The steps of the gathering and making modes: mining, cooking, smelting,
// fishing, clay softening, crafting, smithing, plain clicking, picking up and
// stealing. The task loop runs one of them per step.
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "engine/hovertext.h"
#include "engine/runeunit.h"
#include "engine/staythere.h"
#include "platform/platform.h"
#include "screen/searchimage.h"

namespace {

constexpr int kSettle_ms = 200;
constexpr int kMenuOpen_ms = 500;
constexpr platform::Point kInventoryTab{495, 20};
// The stealing step searches for its stall with a wider, coarser grid.
constexpr int kStealSpacing = 8;
constexpr int kStealRange = 100;

bool linked(const std::function<bool()>& option) { return option && option(); }

// The walking runs count as switched off until they exist.
bool bankrunon() { return linked(links.usebankrun) && static_cast<bool>(links.dobankrun); }
bool bedrunon() { return linked(links.usebedrun) && static_cast<bool>(links.dobedrun); }

// A walking run takes the character far from where the step began, and the
// next step begins the run anew from its start: an F12 during the run is
// taken at the task's test after it, once the run has brought him back.
void walkingrun(const std::function<void()>& run) {
    taskstop.runbegun();
    struct Over {
        ~Over() { taskstop.runended(); }
    } over;
    run();
}

bool hastarget(int index) { return index >= 0 && static_cast<std::size_t>(index) < targets.size(); }
TTarget& target(int index) { return targets[static_cast<std::size_t>(index)]; }

void handlemessages() { platform::clock().handleAllMessages(); }

}  // namespace

int TRune::speedfactor() const { return 10 - speed->value(); }

namespace {

// Brings the main window to the front before a finishing message.
void tofront(TRune& rune) {
    rune.raise();
    rune.activateWindow();
}

// What the count of clicks running out leads to, in mining and fishing: the
// bank run when it is on, otherwise the inventory check when that is on.
enum class CountOut { GoOn, Stopped, Full };

CountOut countout(TRune& rune) {
    if (clicksleft > 0) return CountOut::GoOn;
    if (bankrunon()) {
        walkingrun(links.dobankrun);
        if (rune.shouldstop()) return CountOut::Stopped;
        clicksleft = rune.invfullbar->value();
        return CountOut::GoOn;
    }
    if (!rune.invfullcheck->isChecked()) return CountOut::GoOn;
    clicksleft = rune.invfullbar->value();
    rune.logadd("Checking if inventory full");
    return linked(links.inventoryfull) ? CountOut::Full : CountOut::GoOn;
}

// A full inventory ends the task: window to the front, the message, the log line, the stop.
StepEnd endfull(TRune& rune, const std::string& message, const std::string& logline) {
    tofront(rune);
    showmessage(message);
    rune.logadd(logline);
    rune.Timer1.setEnabled(false);
    rune.shouldstop();
    return StepEnd::End;
}

// The bed run after a step's click, when it is on and the character is too tired.
StepEnd bedrunwhentired(TRune& rune) {
    if (bedrunon() && linked(links.istootired)) {
        walkingrun(links.dobedrun);
        if (rune.shouldstop()) return StepEnd::End;
    }
    return StepEnd::Done;
}

}  // namespace

// ---- mode 0: mining ----

StepEnd TRune::stepmining() {
    --clicksleft;
    if (rockclicksleft > -1) --rockclicksleft;

    switch (countout(*this)) {
        case CountOut::Stopped: return StepEnd::End;
        case CountOut::Full:
            if (links.playinventoryalarm) links.playinventoryalarm();
            return endfull(*this, "Finished mining!", "Stopped mining because inventory full!");
        case CountOut::GoOn: break;
    }

    if (rockclicksleft == -1 || rockclicksleft == 0) ++currenttarget;
    if (currenttarget < 0 || static_cast<std::size_t>(currenttarget) >= targets.size()) currenttarget = 0;
    if (rockclicksleft == 0) rockclicksleft = clicktimes->value();
    if (!hastarget(currenttarget)) return StepEnd::Done;

    if (staythereactive || staythereplus) {
        movemouse(target(currenttarget).X, target(currenttarget).Y);
        waitms(kSettle_ms);
        // Read before the correction: too many failures switch StayThere+ off
        // and stop the task inside it, and that step must not click either.
        const bool plus = staythereplus;
        const bool onrock = stabilize(false);
        if (plus && !onrock) return StepEnd::Done;  // no click this step
    }

    handlemessages();
    mouseclick(target(currenttarget).X, target(currenttarget).Y);

    return bedrunwhentired(*this);
}

// ---- mode 1: cooking ----

StepEnd TRune::stepcooking() {
    --clicksleft;
    if (clicksleft <= 0) {
        setInstruct("Finished AutoCooking!");
        Timer1.setEnabled(false);
        return StepEnd::End;
    }
    if (!hastarget(1)) return StepEnd::Done;
    const int k = speedfactor();
    movemouse(gamex + kInventoryTab.x, gamey + kInventoryTab.y);
    waitms(k * 100);
    mouseclick(target(0).X, target(0).Y);  // the food
    waitms(k * 50);
    mouseclick(target(1).X, target(1).Y);  // the fire
    return StepEnd::Done;
}

// ---- mode 2: smelting: the smelt run does the whole cycle ----

StepEnd TRune::stepsmelting() {
    --clicksleft;
    if (links.dosmeltrun) walkingrun(links.dosmeltrun);
    return StepEnd::Done;
}

// ---- mode 3: fishing ----

StepEnd TRune::stepfishing() {
    --clicksleft;
    switch (countout(*this)) {
        case CountOut::Stopped: return StepEnd::End;
        case CountOut::Full:
            if (!linked(links.droprubbish))
                return endfull(*this, "Finished fishing!", "Stopped fishing because inventory full!");
            droprubbishfish();
            break;
        case CountOut::GoOn: break;
    }

    currenttarget = 0;
    if (!hastarget(0)) return StepEnd::Done;
    if (staythereactive) {
        movemouse(target(0).X, target(0).Y);
        waitms(kSettle_ms);
        if (staythereplus && !stabilize(false)) return StepEnd::Done;
    }

    handlemessages();
    if (justleftclick->isChecked()) mouseclick(target(0).X, target(0).Y);
    else clickrightfishtype();

    return bedrunwhentired(*this);
}

// ---- mode 5: clay softening ----

StepEnd TRune::stepclaysoftening() {
    if (hastarget(0)) doautoclay();
    return StepEnd::Done;
}

// ---- mode 6: crafting ----

StepEnd TRune::stepcrafting() {
    // Entry 0 is the wheel or furnace; the menu rows follow it.
    if (targets.size() < 2) {
        // An empty queue has nothing to make: the task ends as if stopped.
        Timer1.setEnabled(false);
        shouldstop();
        return StepEnd::End;
    }
    ++currenttarget;
    if (currenttarget < 1 || static_cast<std::size_t>(currenttarget) >= targets.size()) currenttarget = 1;
    doautocraft();
    return StepEnd::Done;
}

// ---- mode 7: smithing ----

StepEnd TRune::stepsmithing() {
    ++currenttarget;
    if (!hastarget(currenttarget)) {
        Timer1.setEnabled(false);
        setInstruct("Finished smithing");
        return StepEnd::End;
    }
    if (staythereactive && target(currenttarget).Colour != kNoCorrectColour) {
        movemouse(target(currenttarget).X, target(currenttarget).Y);
        handlemessages();
        stabilize(false);
    }
    handlemessages();
    mouseclick(target(currenttarget).X, target(currenttarget).Y);
    return StepEnd::Done;
}

// ---- mode 12: plain clicking ----

StepEnd TRune::stepclicking() {
    // Click where the cursor is. Without a target there is no task to click for.
    if (!targets.empty()) mouseclick(0, 0);
    return StepEnd::Done;
}

// ---- mode 13: picking up ----

StepEnd TRune::steppickingup() {
    if (!hastarget(0)) return StepEnd::Done;
    movemouse(target(0).X, target(0).Y);
    waitms(kSettle_ms);
    if (findhovertext(take, {0, 0})) mouseclick(0, 0);
    return StepEnd::Done;
}

// ---- mode 15: stealing ----

StepEnd TRune::stepstealing() {
    if (!hastarget(0)) return StepEnd::Done;
    const staythere::FieldsKept kept;
    if (links.setspacing) links.setspacing(kStealSpacing);
    if (links.setstaythererange) links.setstaythererange(kStealRange);

    movemouse(target(0).X, target(0).Y);
    waitms(kSettle_ms);
    if (!staythereadvanced(false)) return StepEnd::Done;

    handlemessages();
    moverightclick(target(0).X, target(0).Y);  // as corrected
    waitms(kMenuOpen_ms);
    const platform::Point at = platform::input().cursorPos();
    platform::Rect found{};
    if (findbitmap(steal.bitmap(), found, {at.x - 100, at.y - 200, at.x + 100, at.y + 200})) {
        const platform::Point entry = found.centre();
        mouseclick(entry.x, entry.y);
    } else {
        moverightclick(target(0).X, target(0).Y);
    }
    return StepEnd::Done;
}
