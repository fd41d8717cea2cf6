// Routines the mode steps share: finding items in the inventory, the clay
// and crafting cycles, the fishing spot's menu and dropping unwanted fish.
#include <QRadioButton>
#include <cmath>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "screen/searchimage.h"

namespace {

// Places of the game view.
constexpr platform::Point kInventoryTab{495, 20};
// Areas are relative to the game view's origin; onscreen shifts them to the screen. The jug areas
// are narrow first guesses inside the inventory.
constexpr platform::Rect kInventoryArea{265, 35, 508, 240};
constexpr platform::Rect kEmptyJugArea{410, 205, 460, 240};
constexpr platform::Rect kWaterJugArea{460, 205, 570, 240};
constexpr platform::Point kRestPoint{20, 20};

// The first wait lets a right-click menu open; the second lets a dropped item leave the inventory
// before the next search.
constexpr int kMenuOpen_ms = 500;
constexpr int kDropSettle_ms = 2000;

// An all-zero area is how callers ask for the whole inventory: they pass {}.
bool allzero(const platform::Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
bool same(const platform::Rect& a, const platform::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// With gamex 100 and gamey 50, kInventoryArea becomes {365, 85, 608, 290}.
platform::Rect onscreen(const platform::Rect& r) { return {gamex + r.left, gamey + r.top, gamex + r.right, gamey + r.bottom}; }

// A menu entry within the given distances of the cursor.
bool findnearcursor(const TImage& entry, int dx, int dy, platform::Point& at) {
    // The search box is the cursor's place widened by dx each side and dy above and below: a
    // cursor at (300, 200) with 90 and 70 searches {210, 130, 390, 270}. On a miss, at is left as
    // it was.
    const platform::Point c = platform::input().cursorPos();
    platform::Rect found{};
    if (!findbitmap(entry.bitmap(), found, {c.x - dx, c.y - dy, c.x + dx, c.y + dy})) return false;
    at = found.centre();
    return true;
}

// A search that goes round without waiting (at full speed) still lets the
// messages and the clock move, so the user's stop can reach it.
void spin(int k) {
    // Only at speed factor zero is there no wait in the loops, since searchinventory waits
    // speedfactor times 100 ms.
    if (k == 0) platform::clock().idle(1);
}

}  // namespace

// Each pass moves onto the inventory tab and waits before searching. A miss in a narrower area is
// followed by one more pass over the whole inventory; a miss over the whole inventory ends the
// search. point gets the match's centre in screen coordinates.
bool TRune::searchinventory(const TImage& image, platform::Point& point, platform::Rect area) {
    if (allzero(area)) area = kInventoryArea;
    for (;;) {
        movemouse(gamex + kInventoryTab.x, gamey + kInventoryTab.y);
        waitms(speedfactor() * 100);
        platform::Rect found{};
        if (findbitmap(image.bitmap(), found, onscreen(area))) {
            point = found.centre();
            return true;
        }
        if (same(area, kInventoryArea)) return false;
        area = kInventoryArea;  // once more over the whole inventory
    }
}

// The wheel is targets[0], clicked at its stored place; the menu row is targets[currenttarget],
// which must lie from 1 to size minus 1, and is clicked relative to the game view's origin.
void TRune::doautocraft() {
    if (targets.size() < 2 || currenttarget < 1 || static_cast<std::size_t>(currenttarget) >= targets.size()) return;
    platform::Point clayat;
    setInstruct("Looking for your softened clay..");
    if (!searchinventory(softclay, clayat, {})) {
        setInstruct("Could not find clay, searching again");
        if (!searchinventory(softclay, clayat, {})) {
            setInstruct("Finished! You have no more soft clay!");
            Timer1.setEnabled(false);
        }
        // After the second miss the loop timer is off, so shouldstop turns a Go verdict into a
        // stop, says so and returns true; clay found on the second search goes on unless a stop
        // came.
        if (shouldstop()) return;
    }
    setInstruct("Using clay with wheel");
    if (shouldstop()) return;
    mouseclick(clayat.x, clayat.y);
    waitms(1);
    if (shouldstop()) return;
    const TTarget wheel = targets[0];
    mouseclick(wheel.X, wheel.Y);
    BSleep(0, 4);
    if (shouldstop()) return;
    setInstruct("Selecting correct menu..");
    const TTarget& row = targets[static_cast<std::size_t>(currenttarget)];
    mouseclick(gamex + row.X, gamey + row.Y);
    setInstruct(stoptext);
}

// Finds a jug, empty or already filled; while it is empty, fills it at the fountain in targets[0]
// and looks again, then uses the filled jug on clay. The loops end only on a find or a stop.
void TRune::doautoclay() {
    if (targets.empty()) return;
    const int k = speedfactor();
    platform::Point at;
    setInstruct("Looking for your jug..");

    // Look for the empty jug, else for a jug already filled.
    bool filled = false;
    for (;;) {
        if (searchinventory(jug, at, kEmptyJugArea)) break;
        setInstruct("Could not find jug, looking for water");
        if (shouldstop()) return;
        if (searchinventory(water, at, kWaterJugArea)) {
            filled = true;
            break;
        }
        spin(k);
    }

    while (!filled) {
        // Fill the jug at the fountain.
        setInstruct("Filling jug..");
        if (shouldstop()) return;
        mouseclick(at.x, at.y);
        BSleep(0, 1);
        mouseclick(targets[0].X, targets[0].Y);
        // With speed factor 4 this is 1.6, rounded to 2; with 3 it is 1.2, rounded to 1.
        BSleep(0, static_cast<int>(std::nearbyint(k / 2.5)));  // halves to even
        setInstruct("Selecting Water..");
        if (shouldstop()) return;
        movemouse(gamex + kInventoryTab.x, gamey + kInventoryTab.y);
        waitms(k * 200);

        // Look for the water jug, else for the empty jug to fill again.
        for (;;) {
            if (searchinventory(water, at, kWaterJugArea)) {
                filled = true;
                break;
            }
            setInstruct("Could not find water, looking for jug");
            if (shouldstop()) return;
            // An empty jug found again is filled again by the outer loop, with at on that jug.
            if (searchinventory(jug, at, kEmptyJugArea)) break;
            spin(k);
        }
    }

    // Use the water with the clay.
    mouseclick(at.x, at.y);
    waitms(k * 200);
    setInstruct("Looking for your clay..");
    if (!searchinventory(clay, at, {})) {
        setInstruct("Couldn't find any clay ore, searching again");
        if (shouldstop()) return;
        if (!searchinventory(clay, at, {})) {
            setInstruct("Finished! You have no clay ore left!");
            Timer1.setEnabled(false);
            // Called for its effect: with the timer off it reports the stop.
            shouldstop();
            return;
        }
    }
    if (shouldstop()) return;
    waitms(k * 200);
    // Clicking the clay after the water jug completes the use of one on the other.
    mouseclick(at.x, at.y);
}

void TRune::clickrightfishtype() {
    if (targets.empty()) return;
    const TTarget spot = targets[0];
    moverightclick(spot.X, spot.Y);
    waitms(kMenuOpen_ms);
    // With no fishing choice checked, the net entry is used; the first checked choice in the order
    // below wins.
    const TImage* entry = &net;
    if (autonet->isChecked()) entry = &net;
    else if (autolure->isChecked()) entry = &lure;
    else if (autocage->isChecked()) entry = &cage;
    else if (autoharpoon->isChecked()) entry = &harpoon;
    else if (autobait->isChecked()) entry = &bait;
    platform::Point at;
    // If the entry is not found within the box around the cursor, the spot is left-clicked
    // instead.
    if (findnearcursor(*entry, 90, 70, at)) mouseclick(at.x, at.y);
    else mouseclick(spot.X, spot.Y);
}

void TRune::droprubbishfish() {
    const TImage none;
    // The fish and drop images are asked of the bank-run link by name; a missing link or image
    // leaves a default-constructed image in its place.
    const TImage* fish = links.bankrunimage ? links.bankrunimage("imgTuna") : nullptr;
    const TImage* drop = links.bankrunimage ? links.bankrunimage("imgDrop") : nullptr;
    if (fish == nullptr) fish = &none;
    if (drop == nullptr) drop = &none;

    setInstruct("Looking for fish..");
    platform::Point at;
    // Repeats until the fish is no longer found or a stop comes; each drop waits two seconds
    // before the next search.
    while (searchinventory(*fish, at, {})) {
        setInstruct("Dropping fish");
        if (shouldstop()) return;
        moverightclick(at.x, at.y);
        waitms(kMenuOpen_ms);
        platform::Point entry;
        if (findnearcursor(*drop, 130, 70, entry)) mouseclick(entry.x, entry.y);
        else mouseclick(at.x, at.y);
        waitms(kDropSettle_ms);
    }
    // Moves the cursor to a resting point near the game view's corner.
    movemouse(gamex + kRestPoint.x, gamey + kRestPoint.y);
}
