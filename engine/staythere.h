// The two search patterns of the StayThere course corrections, as plain walks
// over points, so that the corrections and the set-up form's demos share them.
#pragma once

#include <optional>
#include <string>

#include "engine/enginelinks.h"
#include "platform/types.h"

namespace staythere {

// Walks the spiral around start: every round goes n steps left and n up, then
// n + 1 right and n + 1 down (n grows by two each round); the start itself is
// no step. step(x, y) sees every step and ends the walk by returning true;
// after every round roundend(n, x, y) (n the round counter, 2 after the first
// round) ends it by returning true. True when a step ended the walk.
template <class Step, class RoundEnd>
bool walkspiral(platform::Point start, Step&& step, RoundEnd&& roundend) {
    int x = start.x;
    int y = start.y;
    int n = 0;
    // One leg: count steps of (dx, dy), each a step to look at.
    auto leg = [&](int count, int dx, int dy) {
        for (int i = 0; i < count; ++i) {
            x += dx;
            y += dy;
            if (step(x, y)) return true;
        }
        return false;
    };
    for (;;) {
        ++n;
        if (leg(n, -1, 0) || leg(n, 0, -1)) return true;
        ++n;
        if (leg(n, 1, 0) || leg(n, 0, 1)) return true;
        if (roundend(n, x, y)) return false;
    }
}

// Walks the rows of the square of side range (rounded down to even) centred on
// start, top to bottom, each left to right. True when step ended the walk.
template <class Step>
bool walkrows(platform::Point start, int range, Step&& step) {
    const int half = range / 2;
    for (int y = start.y - half; y <= start.y + half; ++y)
        for (int x = start.x - half; x <= start.x + half; ++x)
            if (step(x, y)) return true;
    return false;
}

// A grid spacing fit for a modulo: a spacing below 1 (typed into the field)
// probes every point.
inline int gridstep(int spacing) { return spacing < 1 ? 1 : spacing; }

// v lies on the grid of the given spacing. Negative offsets use C++'s modulo,
// which truncates toward zero: the spiral's points left of and above the
// centre then fall on the same grid lines as those right of and below it.
inline bool ongrid(int v, int spacing) { return v % gridstep(spacing) == 0; }

// The fail limit's text as a number; nothing when the text is no whole number.
std::optional<int> failmaxnumber(const std::string& text);

// Puts the StayThere set-up form's spacing and range back on every way out of
// a step or run that changes them for its own search.
class FieldsKept {
public:
    FieldsKept() {
        if (links.spacing) spacing_ = links.spacing();
        if (links.staythererange) range_ = links.staythererange();
    }
    ~FieldsKept() {
        if (spacing_ && links.setspacing) links.setspacing(*spacing_);
        if (range_ && links.setstaythererange) links.setstaythererange(*range_);
    }
    FieldsKept(const FieldsKept&) = delete;
    FieldsKept& operator=(const FieldsKept&) = delete;

private:
    std::optional<int> spacing_;
    std::optional<int> range_;
};

}  // namespace staythere
