// The colour-probe search: random points of the game view whose pixel passes
// a cheap colour test are hovered until the game's hover text names the
// object wanted. Pixels are read from a copy of the probe area, so a search
// makes one capture per cursor move instead of one screen read per point.
#include "engine/colourprobe.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "engine/appletlocator.h"
#include "engine/hovertext.h"
#include "engine/runeunit.h"
#include "platform/platform.h"
#include "screen/motioncapture.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Date-times compared in whole milliseconds, as the task loop does.
std::int64_t toms(TDateTime t) { return std::llround(t * static_cast<double>(kMsPerDay)); }

std::int64_t intervalms(int mins, int secs) {
    return static_cast<std::int64_t>(mins) * 60000 + static_cast<std::int64_t>(secs) * 1000;
}

}  // namespace

int colourmode(TColourSpec spec) { return static_cast<int>(static_cast<std::uint32_t>(spec) >> 24); }

bool spectestspixels(TColourSpec spec) { return spec != kProbeEverything && colourmode(spec) <= 5; }

bool probecolourpasses(platform::Colour pixel, TColourSpec spec) {
    const TColourTest& t = colourtest;
    switch (colourmode(spec)) {
        case 0:
            return pixel == static_cast<platform::Colour>(spec);
        case 1:
            return !notgrey(pixel);
        case 3:
            return closetohue(pixel, t.huevalue, t.huetolerance, t.minlightness);
        case 4:
            return closetocolour(pixel, t.redlimit, t.greenlimit, t.bluelimit, t.redbelow, t.greenbelow, t.bluebelow);
        case 5: {
            const auto low = static_cast<std::uint8_t>(spec & 0xFF);
            const auto high = static_cast<std::uint8_t>((spec >> 8) & 0xFF);
            return !notgreyinrange(pixel, low, high);
        }
        default:  // 2 and everything above 5
            return true;
    }
}

bool inexcludedcorner(int x, int y) { return x > gamex + 300 && y < gamey + 40; }

// ---- the probe area's copy ----

ProbeSnapshot::ProbeSnapshot(const platform::Rect& area) : area_(area) {
    // An empty area still draws points (at its origin): keep one pixel.
    area_.right = std::max(area_.right, area_.left + 1);
    area_.bottom = std::max(area_.bottom, area_.top + 1);
}

void ProbeSnapshot::take() {
    fresh_ = true;
    taken_ms_ = platform::clock().tickMs();
    live_ = diagmode;
    if (live_) return;
    ++captures_;
    live_ = !platform::screen().capture(area_.left, area_.top, area_.width(), area_.height(), frame_);
}

void ProbeSnapshot::expire(int max_ms) {
    if (fresh_ && platform::clock().tickMs() - taken_ms_ >= max_ms) fresh_ = false;
}

platform::Colour ProbeSnapshot::colour(int x, int y) {
    if (!fresh_) take();
    if (live_) return Rune->readcolour(x, y);
    return frame_.atScreen(x, y) & 0x00FFFFFFu;
}

// ---- the main window's part ----

bool TRune::notgrey(TColor colour) const { return ::notgrey(colour); }

bool TRune::notgreyinrange(TColor colour, std::uint8_t low, std::uint8_t high) const {
    return ::notgreyinrange(colour, low, high);
}

void TRune::relogonwatchdog() {
    platform::Clock& clock = platform::clock();
    if (relogonref == 0) {
        relogonref = clock.now();
    } else if (relogonactive && toms(relogonref) + intervalms(relogonmins, relogonsecs) < toms(clock.now())) {
        const std::string kept = instruct->text().toStdString();
        autologonscript();
        setInstruct(kept);
    }
}

int TRune::movemouseandfindtext(const TImage& textimage, bool orbone, const platform::Rect& confirmrect, int spec,
                                bool usecustomarea) {
    platform::Clock& clock = platform::clock();
    int originx = gamex;
    int originy = gamey;
    int width = kGameWidth;
    int height = kGameHeight;
    if (usecustomarea) {
        originx = gamex + customarea.left;
        originy = gamey + customarea.top;
        width = customarea.right - customarea.left;
        height = customarea.bottom - customarea.top;
    }
    const bool testpixels = spectestspixels(spec);
    ProbeSnapshot snapshot({originx, originy, originx + width, originy + height});
    const TImage* bone = orbone ? settingsimage("bonetext") : nullptr;
    static const TImage kNoPicture;

    int x = 0;
    int y = 0;
    int result = 0;
    int dropped = 0;
    for (;;) {
        x = originx + Random(width);  // x is drawn first
        y = originy + Random(height);
        const bool probe = !inexcludedcorner(x, y) && (!testpixels || probecolourpasses(snapshot.colour(x, y), spec));
        if (probe) {
            dropped = 0;
            movemouse(x, y);
            snapshot.invalidate();  // the game draws for the new place from now on
            waitms(kProbeSettle_ms);
            if (confirmrect.left != 0) {
                result = findstable(textimage, {0, 0}, confirmrect) ? 1 : 0;
            } else if (orbone) {
                result = findeithertext(textimage, bone != nullptr ? *bone : kNoPicture, {0, 0});
            } else {
                result = findhovertext(textimage, {0, 0}) ? 1 : 0;
            }
            if (result != 0) break;

            // Not confirmed: the minute timer, then ReLogon, each with the status line kept.
            if (minuteref == 0) {
                minuteref = clock.now();
            } else if (minuteactive && toms(minuteref) + intervalms(minutemins, minutesecs) <= toms(clock.now())) {
                const std::string kept = instruct->text().toStdString();
                dominutetimertrain();
                setInstruct(kept);
            }
            relogonwatchdog();
        } else if (++dropped < kDropsPerRest) {
            // Nothing can have changed since the last stop test: no time has
            // passed and no message was handled.
            continue;
        } else {
            dropped = 0;
            clock.idle(1);
            snapshot.expire(kSnapshotMaxAge_ms);
        }
        if (shouldstop()) {
            result = 0;
            break;
        }
    }
    lastprobex = x;
    lastprobey = y;
    return result;
}
