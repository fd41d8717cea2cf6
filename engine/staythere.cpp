// StayThere course correction: before a click the engine checks that the
// target is still under the cursor and, when it moved, searches around the
// cursor for its colour (StayThere~) or for its hover text (StayThere+) and
// moves the target to the place found.
#include "engine/staythere.h"

#include <QApplication>
#include <charconv>

#include "engine/hovertext.h"
#include "engine/runeunit.h"
#include "platform/platform.h"

namespace staythere {

std::optional<int> failmaxnumber(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    if (first < last && text[first] == '+') ++first;
    int value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace staythere

namespace {

// The set-up form's initial values, for a program without the form.
constexpr int kDefaultRange = 40;
constexpr int kDefaultSpacing = 3;
// StayThere~ searches this far when the range field holds 0.
constexpr int kColourRangeForZero = 8;
constexpr int kReportPause_ms = 100;
// The log-on check inside the StayThere+ spiral runs every fourth turn of its counter.
constexpr int kLogonCheckEvery = 4;

constexpr const char* kColourActive = "StayThere~ is active..";
constexpr const char* kPlusActive = "StayThere+ is active..";

bool linked(const std::function<bool()>& option) { return option && option(); }
int rangefield() { return links.staythererange ? links.staythererange() : kDefaultRange; }
int spacingfield() { return links.spacing ? links.spacing() : kDefaultSpacing; }
bool spiralon() { return links.spiralcheck ? links.spiralcheck() : true; }
std::string failmaxtext() { return links.failmax ? links.failmax() : std::string("3"); }

bool hascurrent() { return currenttarget >= 0 && static_cast<std::size_t>(currenttarget) < targets.size(); }

std::string correctionline(int dx, int dy) {
    return "Course Correction " + std::to_string(dx) + " " + std::to_string(dy);
}

// One copy of the square of half-side `half` around a point, so that the
// colour search scans memory instead of asking the screen for every pixel.
// Nothing when the copy failed: its black pixels must not pass for the target.
std::optional<platform::Frame> capturearound(platform::Point centre, int half) {
    platform::Frame frame;
    const int side = 2 * half + 1;
    if (!platform::screen().capture(centre.x - half, centre.y - half, side, side, frame)) return std::nullopt;
    return frame;
}

// The hover-text picture StayThere+ looks for and the strip of the game view
// where the game writes it, by the first target's kind.
struct HoverLookup {
    const TImage* picture = nullptr;
    platform::Rect strip{};
};

HoverLookup hoverlookup(TRune& rune, const std::string& kind) {
    const platform::Rect wide{gamex, gamey, gamex + 170, gamey + 18};
    if (kind == "ROCK") return {rune.settingsimage("rocks"), {gamex + 60, gamey, gamex + 95, gamey + 20}};
    if (kind == "FISH") return {rune.settingsimage("fish"), wide};
    if (kind == "SMELT") return {links.bankrunimage ? links.bankrunimage("imgSmelt") : nullptr, wide};
    if (kind == "AUTOTHIEF") return {&rune.Stall, wide};
    return {};
}

}  // namespace

void TRune::reportcoords(bool forminute, int x, int y) {
    if (forminute) {
        minutespot.rockx = x;
        minutespot.rocky = y;
    } else if (hascurrent()) {
        targets[static_cast<std::size_t>(currenttarget)].X = x;
        targets[static_cast<std::size_t>(currenttarget)].Y = y;
    }
    waitms(kReportPause_ms);
}

bool TRune::stabilize(bool forminute) {
    const std::string kind = firstkind();
    if (staythereplus && (kind == "ROCK" || kind == "FISH")) return staythereadvanced(forminute);
    if (!linked(links.staytherecheck)) return false;
    if (!forminute && !hascurrent()) return false;

    const TColor wanted =
        forminute ? minutespot.rockcolour : targets[static_cast<std::size_t>(currenttarget)].Colour;
    const platform::Point start = platform::input().cursorPos();
    if (readcolour(start.x, start.y) == wanted) return true;

    setInstruct(kColourActive);
    int range = rangefield();
    if (range == 0) range = kColourRangeForZero;

    std::optional<platform::Point> hit;
    if (spiralon()) {
        // The spiral reaches `range` pixels from the start (one round when the range is below 1).
        const std::optional<platform::Frame> frame = capturearound(start, std::max(range, 1));
        if (frame)
            staythere::walkspiral(
                start,
                [&](int x, int y) {
                    if (frame->atScreen(x, y) != wanted) return false;
                    hit = platform::Point{x, y};
                    return true;
                },
                [&](int, int x, int) { return x - start.x >= range || shouldstop(); });
    } else {
        const std::optional<platform::Frame> frame = capturearound(start, std::max(range / 2, 0));
        if (frame)
            staythere::walkrows(start, range, [&](int x, int y) {
                if (!staythere::ongrid(y - start.y, spacingfield())) return false;
                if (frame->atScreen(x, y) == wanted) {
                    hit = platform::Point{x, y};
                    return true;
                }
                return shouldstop();
            });
        if (relogonactive) autologonscript();
    }

    if (hit) {
        reportcoords(forminute, hit->x, hit->y);
        logadd(correctionline(hit->x - start.x, hit->y - start.y));
    }
    setInstruct(stoptext);
    return hit.has_value();
}

bool TRune::staythereadvanced(bool forminute) {
    const std::string kind = firstkind();
    const HoverLookup lookup = hoverlookup(*this, kind);
    // Only rocks, fishing spots, furnaces and stalls have a hover text to look for.
    if (lookup.picture == nullptr) return false;
    const TImage& picture = *lookup.picture;
    const bool turbo = linked(links.turbomode) && kind == "ROCK";

    platform::Input& input = platform::input();
    const platform::Point start = input.cursorPos();
    if (findstable(picture, start, lookup.strip)) return true;

    setInstruct(kPlusActive);
    const int range = rangefield();
    platform::Clock& clock = platform::clock();

    std::optional<platform::Point> hit;
    bool stopped = false;
    bool loggedoff = false;
    // A probe hovers the point and reads the strip; a miss is followed by the
    // stop and pause tests, and either ends the search.
    auto probe = [&](int x, int y) {
        if (taskstop.stopped()) {
            stopped = true;
            return true;
        }
        if (findstable(picture, {x, y}, lookup.strip)) {
            hit = platform::Point{x, y};
            return true;
        }
        stopped = shouldstop() || shouldpause();
        return stopped;
    };

    if (spiralon()) {
        // Turbo skips greyish and bright points; one copy of the area serves every
        // test (a failed copy skips nothing).
        const std::optional<platform::Frame> frame =
            turbo ? capturearound(start, std::max(range, 1)) : std::optional<platform::Frame>{};
        staythere::walkspiral(
            start,
            [&](int x, int y) {
                const int spacing = spacingfield();
                if (!staythere::ongrid(x, spacing) || !staythere::ongrid(y, spacing)) return false;
                if (frame && notgrey(frame->atScreen(x, y))) return false;
                return probe(x, y);
            },
            [&](int n, int x, int) {
                if (relogonref == 0) relogonref = clock.now();
                if (relogonactive && n % kLogonCheckEvery == 0 && autologonscript()) {
                    loggedoff = true;
                    return true;
                }
                setInstruct(kPlusActive);
                if (x - start.x >= range) return true;
                stopped = shouldstop() || shouldpause();
                return stopped;
            });
        // The game had logged the player off: the search counts as neither hit nor failure.
        if (loggedoff) return false;
    } else {
        staythere::walkrows(start, range, [&](int x, int y) {
            const int spacing = spacingfield();
            if (!staythere::ongrid(y - start.y, spacing) || !staythere::ongrid(x - start.x, spacing)) return false;
            return probe(x, y);
        });
        if (relogonactive) autologonscript();
    }

    if (hit) {
        reportcoords(forminute, hit->x, hit->y);
        logadd(correctionline(hit->x - start.x, hit->y - start.y));
    }
    if (!hit && !stopped) {
        ++staytherefails;
        logadd("StayThere+ fail");
    } else {
        staytherefails = 0;
    }
    const std::optional<int> limit = staythere::failmaxnumber(failmaxtext());
    if (limit && *limit != 0 && staytherefails >= *limit) warnaboutst();

    // A pause taken in the search keeps its own text until F11.
    if (!taskstop.paused()) setInstruct(stoptext);
    return hit.has_value();
}

void TRune::warnaboutst() {
    QApplication::beep();
    activateWindow();
    raise();
    showmessage("The StayThere+ function has been unable to find the rock for " + failmaxtext() +
                " cycles.\r\n"
                "If the cursor has moved far from the rock then you need to start mining again.\r\n"
                "If the cursor is right on the rock then this function does not work on your\r\n"
                "computer - Please disable it in the StayThere options.");
    staythereplus = false;
    Timer1.setEnabled(false);
}
