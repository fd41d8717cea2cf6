// The smelt run: the smelting mode's whole step. From a bank it takes tin and
// copper ore out, walks along the buildings to the furnace, smelts the ore bar
// by bar with StayThere+ keeping the furnace click on target, walks back along
// the buildings and puts the bars into the bank.
#include <QComboBox>

#include "engine/runeunit.h"
#include "engine/staythere.h"
#include "platform/platform.h"
#include "runs/bankrununit.h"
#include "runs/walkplaces.h"
#include "runs/walkroute.h"

using platform::Point;
using platform::Rect;
using namespace walkplaces;
using namespace walkroute;

namespace {

// ---- places, relative to the game origin ----
constexpr Point kFurnaceSpot{275, 240};

// The floor colour of the town's buildings on the minimap, followed both ways.
constexpr TColor kBuildingColour = 12384;  // $00003060: (96, 48, 0)
constexpr int kStepWait_s = 5;

// "Bronze", the only bar the run knows, is item 0 of the bar list.
constexpr int kBronze = 0;
constexpr int kOreEach = 15;  // of each ore: a full inventory of 30
constexpr int kAll = -1;

// The furnace approach aims above the furnace landmark and ends this near it.
constexpr Point kFurnaceAim{6, -11};
constexpr int kFurnaceNearX = 8;
constexpr int kFurnaceNearY = 7;
// The bank approach aims left of and above the bank landmark.
constexpr Point kBankAim{-20, -21};
// The click of a building on the way out lands this far left of the pixel found.
constexpr int kBuildingClickShift = 4;

// The furnace search of the smelting loop: a coarse grid over a wide square.
constexpr int kSmeltSpacing = 6;
constexpr int kSmeltRange = 100;
constexpr int kSettle_ms = 200;

TRune& rune() { return *Rune; }

class SmeltRun {
public:
    explicit SmeltRun(Tbankrun& form) : form_(form), walker_(form) {}

    void run() {
        log("Starting");
        // A stop during the banker search sends nothing more to the game.
        if (!form_.talktobanker(kRunName)) return;
        log("Withdrawing ore");
        status("Withdrawing ore..");
        // Stopped in the bank: the task's stop test ends the run at once,
        // with nothing more sent and no wait.
        if (bronze()) {
            form_.bankobject(form_.tin, false, kOreEach);
            if (stopped()) return;
            seconds(1);
            form_.bankobject(form_.copper, false, kOreEach);
            if (stopped()) return;
            seconds(2);
        }
        if (stopped()) return;
        log("Closing bank");
        form_.closebank();

        log("Going to furnace");
        cursorto(kParkingPoint);
        seconds(1);
        if (!walktofurnace()) return;
        status("Clicking Furnace");
        seconds(kStepWait_s);
        if (!approachfurnace()) return;

        seconds(1);
        cursorto(kCornerPoint);
        log("Finding furnace");
        status("Finding furnace..");
        if (targets.empty()) {  // called outside a task: a furnace target of its own
            targets.resize(1);
            targets.front().setKind("SMELT");
        }
        setfurnace(ingame(kFurnaceSpot));
        seconds(1);
        smelt();
        if (rune().shouldstop()) return;

        cursorto(kParkingPoint);
        seconds(1);
        if (!walktobank()) return;
        status("Clicking Bank");
        seconds(kStepWait_s);
        // Into the bank beside its landmark.
        if (!walker_.approachto(Approach{Sight::of(&Tbankrun::imgfaladorbank), kBankAim, true})) return;

        seconds(kStepWait_s);
        if (!form_.talktobanker(kRunName)) return;
        if (bronze()) {
            form_.bankobject(form_.bronze, true, kAll);
            if (stopped()) return;
            seconds(2);
        }
        if (stopped()) return;
        log("Closing bank");
        form_.closebank();
        seconds(1);
        cursorto(kCornerPoint);
    }

private:
    static constexpr const char* kRunName = "Smelt Run";

    static bool bronze() { return rune().drpSmeltBar->currentIndex() == kBronze; }
    static void log(const std::string& text) { rune().logadd(std::string(kRunName) + " - " + text); }
    static void cursorat(Point screen) { rune().movemouse(screen.x, screen.y); }

    // The task's first target is the furnace spot.
    static Point furnace() { return {targets.front().X, targets.front().Y}; }
    static void setfurnace(Point p) {
        targets.front().X = p.x;
        targets.front().Y = p.y;
    }

    // Along the buildings until the picture shows: each pass clicks the first
    // building pixel in the scan order, moved by shift. False on a stop.
    bool walkalong(walkroute::Picture end, ScanOrder order, int shift) {
        return walker_.walkleg(
            {Sight::of(end), nullptr, order, {}, {shift, 0}, false, "Finding Building", "Clicking Building",
             kBuildingColour});
    }

    // East: the rightmost column holding a building, its lowest pixel.
    bool walktofurnace() { return walkalong(&Tbankrun::imgFaladorFurnace, kNNY, -kBuildingClickShift); }
    // West: the lowest row holding a building, its leftmost pixel.
    bool walktobank() { return walkalong(&Tbankrun::imgfaladorbank, kNYN, 0); }

    // Onto the spot above the furnace landmark; a pass that misses the
    // landmark neither clicks nor waits. False on a stop.
    bool approachfurnace() {
        for (;;) {
            if (rune().shouldstop()) return false;
            const bool found = walker_.look(Sight::of(&Tbankrun::imgFaladorFurnace));
            // A miss leaves the last place the search tried in the rectangle.
            const Point aim{walker_.rect().left + kFurnaceAim.x, walker_.rect().top + kFurnaceAim.y};
            const Point centre = ingame(kMinimapCentre);
            const bool near = isnear(centre.x, aim.x, centre.y, aim.y, kFurnaceNearX, kFurnaceNearY);
            if (found && !near) click(aim);
            if (found) seconds(kStepWait_s);
            else breathe();
            if (near) return true;
        }
    }

    // One bar a pass, as long as copper ore is left; the furnace search runs on
    // a coarse grid over a wide square, and the set-up form gets its own
    // spacing and range back however the loop ends.
    void smelt() {
        const staythere::FieldsKept kept;
        if (links.setspacing) links.setspacing(kSmeltSpacing);
        if (links.setstaythererange) links.setstaythererange(kSmeltRange);
        for (;;) {
            Point ore{};
            if (!rune().searchinventory(form_.copper, ore, Rect{})) break;
            click(ore);
            form_.msleep(kSettle_ms);
            cursorto(kCornerPoint);
            form_.msleep(kSettle_ms);
            cursorat(furnace());
            form_.msleep(kSettle_ms);
            currenttarget = 0;
            rune().staythereadvanced(false);  // moves the target onto the furnace it confirms
            click(furnace());
            seconds(1);
            if (rune().shouldstop()) break;
        }
    }

    Tbankrun& form_;
    // One walker for the whole run: its searches leave their last point and
    // rectangle to the next.
    Walker walker_;
};

}  // namespace

void Tbankrun::autosmelt() { SmeltRun(*this).run(); }
