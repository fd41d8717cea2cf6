// The bed run: a tired player walks to a bed, sleeps, and comes back to work.
// Every site of mining or fishing is a table entry (legs to the landmark near
// the bed, the approach into the room, the bed's colour test), so the walking
// code is shared.
#include "runs/bedrun.h"

#include <QComboBox>

#include "engine/runeunit.h"
#include "runs/bankrununit.h"
#include "runs/walkplaces.h"
#include "runs/walkroute.h"

using namespace walkplaces;
using namespace walkroute;

namespace {

// ---- places, relative to the game origin ----
constexpr Rect kRestTextArea{25, 0, 65, 20};  // where the bed's hover text shows

constexpr int kStepWait_s = 5;
constexpr int kRestWait_s = 6;

// Columns from the right, each top down.
constexpr ScanOrder kYNY{true, false, true};

// Pure greys of level 143 to 255.
constexpr TColourSpec kLightGreys = 0x0500FF8F;
constexpr TColourSpec kChannelThresholds = 0x04000000;

TRune& rune() { return *Rune; }

// A leg along the wall or the path; the statuses follow from the colour.
Leg along(walkroute::Picture until, bool percent, walkroute::Panel follow, ScanOrder order, Point offset, bool avoid) {
    const bool wall = follow == &Tbankrun::Wall;
    return {Sight::of(until, percent), follow, order, {}, offset, avoid,
            wall ? "Finding Wall" : "Finding Path", wall ? "Clicking Wall" : "Clicking Path"};
}

// The walk from the work spot until the bed's landmark shows.
Route bedlegs(bool mining, int site) {
    if (mining) {
        switch (site) {
            case 0: return {leg(along(&Tbankrun::intersection, false, &Tbankrun::Wall, kYYN, {-25, 0}, true))};
            case 1: return {leg(along(&Tbankrun::intersection, false, &Tbankrun::path, kYNY, {0, 0}, true))};
            case 2:
                return {leg(along(&Tbankrun::guardhouse, false, &Tbankrun::Wall, kYNN, {5, 0}, false)),
                        leg(along(&Tbankrun::intersection, false, &Tbankrun::path, kYYY, {0, 0}, false))};
            case 3: return {leg(along(&Tbankrun::faladorsouthbed, false, &Tbankrun::path, kYNN, {15, 15}, true))};
            default: return {};
        }
    }
    switch (site) {
        case 0: return {leg(along(&Tbankrun::karamjabedhut, false, &Tbankrun::Wall, kNYN, {-5, 0}, true))};
        case 1: return {leg(along(&Tbankrun::draynorbed, true, &Tbankrun::path, kYNN, {0, 0}, true))};
        default: return {};
    }
}

// The steps from the landmark into the bed's room.
std::optional<Approach> bedapproach(bool mining, int site) {
    if (mining) {
        if (site >= 0 && site <= 2) return Approach{Sight::of(&Tbankrun::intersection), {-16, -6}, false};
        if (site == 3) return Approach{Sight::of(&Tbankrun::faladorsouthbed), {-10, -12}, false};
        return std::nullopt;
    }
    if (site == 0) return Approach{Sight::of(&Tbankrun::karamjabedhut), {-9, 6}, false};
    if (site == 1) return Approach{Sight::of(&Tbankrun::draynorbed, true), {9, 9}, false};
    return std::nullopt;
}

}  // namespace

std::optional<TColourSpec> bedcolourspec(bool mining, int site) {
    if (!mining) {
        // Reds leaning a little towards blue, not too dark.
        colourtest.huevalue = 255;
        colourtest.huetolerance = 1;
        colourtest.minlightness = 70;
        return kHueWindow;
    }
    if (site >= 0 && site <= 2) {
        // Red at least 100, green and blue at most 8.
        colourtest.redlimit = 100;
        colourtest.redbelow = false;
        colourtest.greenlimit = 8;
        colourtest.greenbelow = true;
        colourtest.bluelimit = 8;
        colourtest.bluebelow = true;
        return kChannelThresholds;
    }
    if (site == 3) return kLightGreys;
    return std::nullopt;
}

void Tbankrun::dobedrun() {
    if (!setoff(*this, "Bed Run", "bed")) return;

    // Mode 0 is the mining branch; every other mode the fishing one.
    const bool mining = rune().runningmode() == mode::Rockpick;
    const int site = (mining ? miningsite : fishingsite)->currentIndex();
    Walker walker(*this);
    if (!walker.walk(bedlegs(mining, site))) return;
    status("Clicking Room");
    seconds(kStepWait_s);
    if (const auto approach = bedapproach(mining, site); approach && !walker.approachto(*approach)) return;

    seconds(1);
    cursorto(kCornerPoint);
    rune().logadd("Bed Run - Finding bed");
    status("Finding bed..");
    seconds(1);
    if (const auto spec = bedcolourspec(mining, site)) {
        const Rect area{gamex + kRestTextArea.left, gamey + kRestTextArea.top, gamex + kRestTextArea.right,
                        gamey + kRestTextArea.bottom};
        // Stopped during the search: nothing more goes to the game.
        if (rune().movemouseandfindtext(rest, false, area, *spec, false) == 0) return;
    }
    rune().mouseclick(0, 0);  // the bed under the cursor
    seconds(kRestWait_s);
    gohome(true);
    if (!taskstop.stopped()) seconds(kStepWait_s);  // a stopped run waits no longer
}
