// Routes over the game's minimap as data, and the walker that follows them:
// walking legs (follow a colour until a picture or a colour shows) and
// approaches (step onto a point beside what a search found until the
// minimap centre is near it). Shared by the walking runs of the bank-run form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runs/bankrununit.h"

namespace walkroute {

using platform::Point;
using platform::Rect;

struct ScanOrder {
    bool topToBottom = true;
    bool leftToRight = true;
    bool columnMajor = false;
};
constexpr ScanOrder kYYN{true, true, false};
constexpr ScanOrder kYNN{true, false, false};
constexpr ScanOrder kNYN{false, true, false};
constexpr ScanOrder kNNN{false, false, false};
constexpr ScanOrder kNNY{false, false, true};
constexpr ScanOrder kYYY{true, true, true};

using Panel = TColourPanel* Tbankrun::*;
using Picture = TImage Tbankrun::*;

// What an end test or an approach looks for: a picture (none named: the
// current landmark) or a colour in a scan order.
struct Sight {
    Picture picture = nullptr;
    Panel colour = nullptr;
    ScanOrder order{};
    bool percent = false;  // the 90 percent search

    static Sight landmark(bool percent = false) { return {nullptr, nullptr, {}, percent}; }
    static Sight of(Picture p, bool percent = false) { return {p, nullptr, {}, percent}; }
    static Sight colourof(Panel c, ScanOrder o) { return {nullptr, c, o, false}; }
};

struct Leg {
    Sight end;
    Panel follow = nullptr;  // the colour followed; none: followcolour
    ScanOrder order{};
    TMinimapSectors sectors{};
    Point offset{};
    bool avoid = false;
    const char* finding = "";
    const char* clicking = "";
    TColor followcolour = 0;  // a fixed colour, for a leg that names no panel
};

struct Approach {
    Sight search;
    Point aim{};  // added to the found point, or to the found rectangle's left and top
    bool avoid = false;
};

// One stage of a route: a walking leg or an approach.
struct Stage {
    std::optional<Leg> leg;
    std::optional<Approach> approach;
};
using Route = std::vector<Stage>;

inline Stage leg(Leg l) { return {l, std::nullopt}; }
inline Stage approach(Approach a) { return {std::nullopt, a}; }

// A run in progress: what its last searches left, shared by its legs and
// approaches as the searches leave it. Every round of a leg or an approach
// runs the engine's stop test; false means the user stopped the task.
class Walker {
public:
    explicit Walker(Tbankrun& form) : form_(form) {}

    bool walk(const Route& route);
    // Rounds until the leg's end shows (looked for before the first round).
    bool walkleg(const Leg& l);
    // Rounds until the aim point lies within (15, 7) of the minimap centre.
    bool approachto(const Approach& a);
    // One search of the minimap area; a miss leaves the last point or rectangle.
    bool look(const Sight& s);

    const Rect& rect() const { return rect_; }

private:
    Tbankrun& form_;
    Point point_{};
    Rect rect_{};
};

// The start of a walk from the work spot: logs "<run> - Starting", records
// where the player stands beside the site's landmark, logs "<run> - Going to
// <goal>" and parks the cursor for a second. A landmark not on the minimap
// brings the main window to the front, is logged, and gives false.
bool setoff(Tbankrun& form, const std::string& run, const std::string& goal);

}  // namespace walkroute
