// The walking runs of the bank-run form: following colours and landmarks on
// the game's minimap, talking to a banker, moving items in and out of the bank
// window, the bank run and the walk home. Every route is a table of legs and
// approaches per mode and site.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "runs/bankrununit.h"
#include "runs/walkplaces.h"
#include "runs/walkroute.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"

using platform::Point;
using platform::Rect;
using namespace walkplaces;
using namespace walkroute;

namespace {

// ---- places, relative to the game origin ----
constexpr Point kHomeRestPoint{150, 150};
constexpr Rect kBankerTextArea{0, 0, 170, 18};
constexpr Point kDialoguePoint{100, 100};
constexpr Rect kDialogueLineArea{0, 0, 245, 15};
constexpr Point kDialogueLinePoint{122, 7};
constexpr Rect kBusyArea{0, 303, 105, 320};
constexpr Rect kBankTitleArea{45, 0, 85, 20};
constexpr Rect kBankItemArea{60, 30, 450, 235};
constexpr Rect kDepositOptionArea{265, 260, 300, 280};
constexpr Rect kWithdrawOptionArea{265, 235, 300, 255};
constexpr Rect kCloseArea{370, 0, 465, 15};
constexpr Point kClosePoint{420, 10};
// The banker is probed for in x 0..499, y 0..329, less the top-right corner.
constexpr int kProbeWidth = 500;
constexpr int kProbeHeight = 330;
// The top-right corner (x > 300 and y < 40) is never probed.
constexpr int kSkipRightOf = 300;
constexpr int kSkipAbove = 40;

constexpr TColor kObjectMarker = 0x00FFFF00;  // the cyan of the minimap's object crosses
constexpr int kWalkTolerance = 8;
constexpr int kPercent = 90;
constexpr int kAvoidTries = 21;
constexpr int kApproachNearX = 15;
constexpr int kApproachNearY = 7;
constexpr int kStepWait_s = 5;
constexpr int kFinalStepWait_s = 8;
// Probes that cost no wait between two looks at the message queue; the clock
// moves on a millisecond there, so that a search without a banker never spins.
constexpr int kProbesPerBreath = 20;

TRune& rune() { return *Rune; }


// ---- routes as data ----

constexpr int kMining = mode::Rockpick;
constexpr int kFishing = mode::AutoFish;

// The walk from the site to the bank, up to the last approach.
Route bankroute(int modeindex, int site) {
    const Sight bankfloor = Sight::colourof(&Tbankrun::bank, kNNN);
    if (modeindex == kMining) {
        switch (site) {
            case 0:
                return {leg({bankfloor, &Tbankrun::Wall, kYYN, {}, {-5, 0}, false, "Finding Wall", "Clicking Wall"}),
                        approach({bankfloor, {0, 0}, false})};
            case 1:
                return {leg({bankfloor, &Tbankrun::rivercolour, kYYN, {}, {-5, 0}, false, "Finding River",
                             "Clicking River"}),
                        approach({bankfloor, {0, -5}, false})};
            case 2:
                return {leg({Sight::of(&Tbankrun::guardhouse), &Tbankrun::Wall, kYNN, {}, {5, 0}, false, "Finding Wall",
                             "Clicking Wall"}),
                        approach({Sight::of(&Tbankrun::guardhouse), {-5, 0}, true}),
                        approach({Sight::colourof(&Tbankrun::bank, kYYN), {22, 3}, false})};
            case 3:
                return {leg({bankfloor, &Tbankrun::path, kYNN, {}, {15, 0}, true, "Finding Path", "Clicking Path"}),
                        approach({bankfloor, {-5, -5}, false})};
            default: return {};
        }
    }
    if (modeindex == kFishing && site == 1)
        return {leg({Sight::of(&Tbankrun::DraynorBank), &Tbankrun::path, kYYN, {}, {0, 0}, false, "Finding Path",
                     "Clicking Path"}),
                approach({Sight::of(&Tbankrun::DraynorBank), {16, -14}, true})};
    return {};  // Karamja's banker stands beside the fish; other modes walk nothing
}

// The walk from the bank (or the bed) until the landmark shows.
Route homeroute(int modeindex, int site, bool bed) {
    if (modeindex == kMining) {
        switch (site) {
            case 0:
                return {leg({Sight::landmark(), &Tbankrun::Wall, kNYN, {}, {-15, -5}, true, "Finding Wall..",
                             "Clicking Wall"})};
            case 1:
                if (bed)
                    return {leg({Sight::landmark(), &Tbankrun::path, kYYY, {}, {0, 0}, true, "Finding Path..",
                                 "Clicking Path"})};
                return {leg({Sight::landmark(), &Tbankrun::rivercolour, kNYN, {}, {-63, -5}, true, "Finding River..",
                             "Clicking River"})};
            case 2: {
                const Stage guardhouse =
                    bed ? leg({Sight::of(&Tbankrun::guardhouse), &Tbankrun::path, kNNY, {}, {0, 0}, false,
                               "Finding Path", "Clicking Path"})
                        : approach({Sight::of(&Tbankrun::guardhouse), {-5, 0}, true});
                return {guardhouse,
                        leg({Sight::of(&Tbankrun::imgSEVarrock2), &Tbankrun::Wall, kNNN, {}, {5, 0}, false,
                             "Finding Wall", "Clicking Wall"}),
                        approach({Sight::of(&Tbankrun::imgSEVarrock2), {15, 25}, true})};
            }
            case 3:
                return {leg({Sight::landmark(true), &Tbankrun::path, kNYN, {msBottom, msBottomLeft}, {25, -25}, true,
                             "Finding Path..", "Clicking Path"})};
            default: return {};
        }
    }
    if (modeindex == kFishing) {
        if (site == 0)
            return {leg({Sight::landmark(), &Tbankrun::Wall, kYNN, {}, {-5, -5}, true, "Finding Wall..",
                         "Clicking Wall"})};
        if (site == 1)
            return {leg({Sight::landmark(), &Tbankrun::path, kNNN, {}, {0, 0}, true, "Finding Path..",
                         "Clicking path"})};
    }
    return {};
}

int currentmode() { return rune().runningmode(); }

// The site list of the current mode; -1 for other modes or no selection.
int currentsite(const Tbankrun& form) {
    if (currentmode() == kMining) return form.miningsite->currentIndex();
    if (currentmode() == kFishing) return form.fishingsite->currentIndex();
    return -1;
}

}  // namespace

// ---- the walker ----

namespace walkroute {

bool Walker::walk(const Route& route) {
    for (const Stage& s : route) {
        if (s.leg && !walkleg(*s.leg)) return false;
        if (s.approach && !approachto(*s.approach)) return false;
    }
    return true;
}

bool Walker::walkleg(const Leg& l) {
    for (;;) {
        if (look(l.end)) return true;
        if (rune().shouldstop()) return false;
        status(l.finding);
        const TColor follow = l.follow != nullptr ? (form_.*l.follow)->colour() : l.followcolour;
        if (!form_.findfirstcolour(follow, point_, l.order.topToBottom, l.order.leftToRight, l.order.columnMajor,
                                   kWalkTolerance, l.sectors)) {
            breathe();
            continue;
        }
        status(l.clicking);
        Point target{point_.x + l.offset.x, point_.y + l.offset.y};
        if (l.avoid) form_.avoid(target.x, target.y, target);
        click(target);
        seconds(kStepWait_s);
    }
}

bool Walker::approachto(const Approach& a) {
    const Point centre = ingame(kMinimapCentre);
    for (;;) {
        if (rune().shouldstop()) return false;
        look(a.search);  // a miss leaves the output as it was
        const Point base = a.search.colour != nullptr ? point_ : Point{rect_.left, rect_.top};
        const Point aim{base.x + a.aim.x, base.y + a.aim.y};
        const bool near = isnear(centre.x, aim.x, centre.y, aim.y, kApproachNearX, kApproachNearY);
        if (!near) {
            Point target = aim;
            if (a.avoid) form_.avoid(aim.x, aim.y, target);
            click(target);
        }
        seconds(kStepWait_s);
        if (near) return true;
    }
}

bool Walker::look(const Sight& s) {
    const Rect area = ingame(kMinimapArea);
    if (s.colour != nullptr)
        return form_.findfirstcolour((form_.*s.colour)->colour(), point_, s.order.topToBottom,
                                     s.order.leftToRight, s.order.columnMajor, kWalkTolerance, {});
    const TImage* picture = s.picture != nullptr ? &(form_.*s.picture) : form_.currentlandmark;
    if (picture == nullptr) return false;
    return s.percent ? findbitmappercent(picture->bitmap(), rect_, area, kPercent)
                     : findbitmap(picture->bitmap(), rect_, area);
}

bool setoff(Tbankrun& form, const std::string& run, const std::string& goal) {
    rune().logadd(run + " - Starting");
    if (!form.recordplayer()) {
        rune().activateWindow();
        rune().raise();
        rune().logadd(run + " - Could not find landmark!");
        return false;
    }
    rune().logadd(run + " - Going to " + goal);
    cursorto(kParkingPoint);
    seconds(1);
    return true;
}

}  // namespace walkroute

namespace {

bool blockedpixel(TColor wall, int x, int y) {
    static constexpr Point kNeighbours[9] = {{0, 0},  {-1, 0}, {1, 0},  {0, -1}, {-1, -1},
                                             {1, -1}, {0, 1},  {-1, 1}, {1, 1}};
    if (rune().readcolour(x, y) == wall) return true;
    for (const Point& n : kNeighbours)
        if (rune().readcolour(x + n.x, y + n.y) == kObjectMarker) return true;
    return false;
}

bool insidearea(const Rect& r, int x, int y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }


}  // namespace

// ---- plain routines ----

bool isnear(int cx, int px, int cy, int py, int dx, int dy) {
    return px - dx < cx && cx < px + dx && py - dy < cy && cy < py + dy;
}

bool findimageinrect(const TImage& picture, const Rect& area) {
    Rect found;
    return findbitmap(picture.bitmap(), found, area);
}

bool findbankertext(const TImage& picture, Point point) {
    if (point.x != 0 && point.y != 0) rune().movemouse(point.x, point.y);
    return findimageinrect(picture, ingame(kBankerTextArea));
}

// ---- minimap navigation ----

bool Tbankrun::findfirstcolour(TColor colour, Point& point, bool topToBottom, bool leftToRight, bool columnMajor,
                               int tolerance, TMinimapSectors sectors) {
    return findcolour(colour, point, ingame(kMinimapArea), topToBottom, leftToRight, columnMajor, tolerance, sectors,
                      {gamex, gamey});
}

void Tbankrun::decidelandmark() {
    const int m = currentmode();
    if (m == kMining) {
        TImage* const landmarks[] = {&swvarrocklandmark, &barbvilllandmark, &sevarrockgroundmat, &rimmingtongroundmat};
        const int site = miningsite->currentIndex();
        if (site >= 0 && site < 4) currentlandmark = landmarks[site];
    } else if (m == kFishing) {
        TImage* const landmarks[] = {&karamjalandmark, &sealandmark};
        const int site = fishingsite->currentIndex();
        if (site >= 0 && site < 2) currentlandmark = landmarks[site];
    }
}

bool Tbankrun::recordplayer() {
    cursorto(kParkingPoint);
    seconds(1);
    status("Finding landmark");
    decidelandmark();
    if (currentlandmark == nullptr) return false;
    const Rect area = ingame(kMinimapArea);
    Rect found;
    // Two sites' landmarks are patches of ground, found by percentage in any mode.
    const int site = miningsite->currentIndex();
    const bool found_landmark = site == 2 || site == 3
                                    ? findbitmappercent(currentlandmark->bitmap(), found, area, kPercent)
                                    : findbitmap(currentlandmark->bitmap(), found, area);
    if (!found_landmark) return false;
    landmarkpos = {found.left - gamex, found.top - gamey};
    status("Finding player");
    Rect marker;
    if (!findbitmap(player.bitmap(), marker, area)) return true;
    playeroffset = {marker.left - gamex - landmarkpos.x, marker.top - gamey - landmarkpos.y};
    status("Found landmark and player");
    return true;
}

void Tbankrun::avoid(int x, int y, Point& target) {
    const Rect area = ingame(kMinimapArea);
    const TColor wall = Wall->colour();
    if (!blockedpixel(wall, x, y) && insidearea(area, x, y)) {
        target = {x, y};
        return;
    }
    for (int i = 0; i < kAvoidTries; ++i) {
        const int cx = x + Random(3) - 1;
        const int cy = y + Random(3) - 1;
        target = {std::clamp(cx, area.left, area.right), std::clamp(cy, area.top, area.bottom)};
        if (!blockedpixel(wall, target.x, target.y)) break;
    }
    rune().logadd("Avoided object at " + std::to_string(x - gamex) + ", " + std::to_string(y - gamey) +
                  " with correction " + std::to_string(target.x - x) + ", " + std::to_string(target.y - y));
}

namespace {

// The general walks: until the end test holds or the secondary button is down.
template <typename EndTest>
void generalwalk(Tbankrun& form, EndTest ended, TColor pathcolour, ScanOrder order) {
    cursorto(kParkingPoint);
    seconds(1);
    for (;;) {
        if (ended()) return;
        if (stopped()) return;
        status("Finding Path");
        Point found;
        if (!form.findfirstcolour(pathcolour, found, order.topToBottom, order.leftToRight, order.columnMajor,
                                  kWalkTolerance, {})) {
            breathe();
            continue;
        }
        status("Clicking Path");
        click(found);
        seconds(kStepWait_s);
    }
}

}  // namespace

void Tbankrun::dowalk(const TImage& target, TColor pathcolour, bool topToBottom, bool leftToRight, bool columnMajor) {
    const Rect area = ingame(kMinimapArea);
    generalwalk(*this, [&] { return findimageinrect(target, area); }, pathcolour,
                {topToBottom, leftToRight, columnMajor});
}

void Tbankrun::dowalkcolour(TColor target, TColor pathcolour, bool topToBottom, bool leftToRight, bool columnMajor) {
    generalwalk(*this,
                [&] {
                    Point found;
                    return findfirstcolour(target, found, true, true, false, kWalkTolerance, {});
                },
                pathcolour, {topToBottom, leftToRight, columnMajor});
}

// ---- banker and bank window ----

void Tbankrun::findbanker(Point& point) {
    bool found = false;
    int x = 0;
    int y = 0;
    int idleprobes = 0;
    for (;;) {
        x = gamex + Random(kProbeWidth);
        y = gamey + Random(kProbeHeight);
        const bool skipped = x > gamex + kSkipRightOf && y < gamey + kSkipAbove;
        bool waited = false;
        if (!skipped && rune().readcolour(x, y) == 0) {
            rune().movemouse(x, y);
            msleep(400);
            waited = true;
            found = findbankertext(banker, {0, 0});
            // The search may last long enough to be logged off.
            if (!found) rune().relogonwatchdog();
        }
        if (found) break;
        if (stopped()) break;
        if (!waited && ++idleprobes >= kProbesPerBreath) {
            idleprobes = 0;
            breathe();
        }
    }
    point = found ? Point{x, y} : Point{0, 0};
}

namespace {

// A second of waiting for the game's answer to a click on the banker or his
// dialogue line, in short waits: the user's stop, which cancelled the click,
// ends it at once. False when the stop ended it.
bool awaitanswer() {
    constexpr int kAnswerLook_ms = 100;
    for (int waited_ms = 0; waited_ms < 1000; waited_ms += kAnswerLook_ms) {
        if (stopped()) return false;
        Rune->waitms(kAnswerLook_ms);
    }
    return !stopped();
}

}  // namespace

bool Tbankrun::talktobanker(const std::string& runname) {
    seconds(1);
    cursorto(kCornerPoint);
    rune().logadd(runname + " - Finding banker");
    status("Finding banker..");
    for (;;) {
        Point point{0, 0};
        while (point.x == 0) {
            if (rune().shouldstop()) return false;
            findbanker(point);
        }
        if (rune().shouldstop()) return false;
        click(point);
        if (!awaitanswer()) return false;
        cursorto(kDialoguePoint);
        bool open = false;
        bool busy = false;
        // A stop (the click it cancelled never opens anything) ends the waits
        // for the game's answer.
        for (int i = 0; i < 10 && !open && !busy; ++i) {
            if (findimageinrect(accessbank, ingame(kDialogueLineArea))) open = true;
            else if (findimageinrect(bankerbusy, ingame(kBusyArea))) busy = true;
            else if (!awaitanswer()) return false;
        }
        if (!open) continue;  // busy, or no answer: a new banker search
        rune().logadd(runname + " - Talking to banker");
        click(ingame(kDialogueLinePoint));
        for (int i = 0; i < 10; ++i) {
            if (findimageinrect(bankheader, ingame(kBankTitleArea))) return true;
            if (!awaitanswer()) return false;
        }
        return true;  // as if open: the deposit then finds nothing
    }
}

void Tbankrun::bankobject(const TImage& item, bool deposit, int count) {
    const Rect optionarea = ingame(deposit ? kDepositOptionArea : kWithdrawOptionArea);
    const Rect itemarea = ingame(kBankItemArea);
    // Every round looks for the stop first: after it the clicks go nowhere, the
    // item stays in sight, and a count of -1 would never run out.
    while (count != 0) {
        if (stopped()) return;
        Rect found;
        if (!findbitmap(item.bitmap(), found, itemarea)) {
            seconds(4);
            if (!findbitmap(item.bitmap(), found, itemarea)) {
                rune().logadd("Bank Run - Could not find ore!");
                return;
            }
        }
        click(found.centre());
        seconds(2);
        Rect option;
        if (!findbitmap(whiteone.bitmap(), option, optionarea)) return;
        for (;;) {
            if (stopped()) return;
            click(option.centre());
            msleep(500);
            if (--count == 0) break;
            if (!findbitmap(redone.bitmap(), option, optionarea)) break;
        }
    }
}

void Tbankrun::closebank() {
    if (findimageinrect(closebankpic, ingame(kCloseArea))) click(ingame(kClosePoint));
}

namespace {

// The ore picture of `oretypebox`; coal with none selected.
TImage& orepicture(Tbankrun& form) {
    TImage* const ores[] = {&form.tin, &form.copper, &form.iron, &form.coal, &form.clay};
    const int ore = form.oretypebox->currentIndex();
    return ore >= 0 && ore < 5 ? *ores[ore] : form.coal;
}

}  // namespace

TImage* Tbankrun::itempicture() {
    if (currentmode() == kMining) {
        return &orepicture(*this);
    } else if (currentmode() == kFishing && fishtypebox->currentIndex() == 2) {
        return &shrimp;
    }
    // No picture of lobsters or swordfish: the coal picture, which finds none.
    return &coal;
}

void Tbankrun::depositore() {
    rune().logadd("Bank Run - Depositing ore");
    status("Depositing ore..");
    bankobject(orepicture(*this), true, -1);
    rune().logadd("Bank Run - Closing bank");
    closebank();
}

// ---- the bank run ----

void Tbankrun::dobankrun() {
    if (!inventoryfull() && !diagmode) return;
    if (!setoff(*this, "Bank Run", "bank")) return;

    Walker walker(*this);
    const Route route = bankroute(currentmode(), currentsite(*this));
    if (!route.empty() && route.front().leg && !walker.walkleg(*route.front().leg)) return;
    status("Clicking Bank");
    seconds(kStepWait_s);
    for (const Stage& s : route)
        if (s.approach && !walker.approachto(*s.approach)) return;

    // A stop during the banker search sends nothing more to the game.
    if (!talktobanker("Bank Run")) return;
    bankobject(*itempicture(), true, -1);
    if (stopped()) return;  // stopped in the bank: the window stays as it is
    closebank();
    gohome(false);
    if (!taskstop.stopped()) seconds(kStepWait_s);  // a stopped run waits no longer
}

// ---- the walk home ----

void Tbankrun::gohome(bool bed) {
    const std::string run = bed ? "Bed Run" : "Bank Run";
    rune().logadd(run + " - Going back");
    status("Going back..");
    const Point centre = ingame(kMinimapCentre);
    const Rect area = ingame(kMinimapArea);
    for (;;) {
        cursorto(kParkingPoint);
        seconds(1);
        decidelandmark();
        if (currentlandmark == nullptr) {
            // Nothing to walk back to: no mining or fishing run ever chose a landmark.
            rune().logadd(run + " - No landmark to walk back to");
            return;
        }
        Walker walker(*this);
        if (!walker.walk(homeroute(currentmode(), currentsite(*this), bed))) return;

        rune().logadd(run + (currentmode() == kMining ? " - Moving to correct rock" : " - Moving to correct fish"));
        status("Moving to correct rock..");
        seconds(7);

        // The final approach onto the recorded spot.
        Point base_shift{0, 0};
        Point click_shift{0, 0};
        int nearx = 6;
        int neary = 6;
        bool percent = false;
        if (miningsite->currentIndex() == 2) {
            percent = true;
            click_shift = {2, 2};
            nearx = neary = 4;
        } else if (currentmode() == kFishing && fishingsite->currentIndex() == 1) {
            base_shift = {0, -3};
            nearx = neary = 10;
        } else if (miningsite->currentIndex() == 3) {
            percent = true;
        }
        bool lost = false;
        for (;;) {
            if (rune().shouldstop()) return;
            Rect found;
            const bool seen = percent ? findbitmappercent(currentlandmark->bitmap(), found, area, kPercent)
                                      : findbitmap(currentlandmark->bitmap(), found, area);
            if (!seen) {
                lost = true;
                break;
            }
            const Point spot{found.left + base_shift.x + playeroffset.x, found.top + base_shift.y + playeroffset.y};
            click({spot.x + click_shift.x, spot.y + click_shift.y});
            seconds(kFinalStepWait_s);
            if (isnear(centre.x, spot.x, centre.y, spot.y, nearx, neary)) break;
        }
        if (lost) continue;  // a new pass, with its walk
        break;
    }
    rune().logadd(run + " - " + run + " Complete!");
    status(run + " Complete!");
    cursorto(kHomeRestPoint);
}

// ---- invisible test buttons ----

void Tbankrun::Button8Click() { recordplayer(); }
void Tbankrun::Button10Click() { recordplayer(); }

void Tbankrun::Button9Click() {
    Rect found;
    const bool seen = findbitmappercent(sevarrockgroundmat.bitmap(), found, ingame(kMinimapArea), kPercent);
    // A small blue square over the screen where the walk home aims.
    QWidget spot(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    if (seen) {
        spot.setStyleSheet("background-color: #0000ff;");
        spot.setGeometry(found.left + playeroffset.x, found.top + playeroffset.y, 4, 4);
        spot.show();
    }
    while (Rune != nullptr && !rune().ButtonIsDown(kSecondary)) {
        if (seen) spot.raise();
        msleep(50);
        if (platform::clock().applicationEnding()) break;
    }
}
