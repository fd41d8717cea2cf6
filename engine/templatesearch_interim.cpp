// A plain exact template search, used only while the screen searches are not
// part of the tree; it follows their contract (scan order, exclusive edges,
// found written before each comparison).
#include "engine/templatesearch.h"

#ifdef GRINDOLET_INTERIM_FINDBITMAP
#include <cstdlib>

#include "platform/platform.h"

namespace {
// Each channel may differ by at most 8 either way: red 100 against 108 passes, against 109 fails.
bool within(platform::Colour a, platform::Colour b) {
    return std::abs(platform::redOf(a) - platform::redOf(b)) <= 8 && std::abs(platform::greenOf(a) - platform::greenOf(b)) <= 8 &&
           std::abs(platform::blueOf(a) - platform::blueOf(b)) <= 8;
}
}  // namespace

// Scans the capture column by column and returns true at the first offset where every template
// pixel matches.
bool findbitmap(const platform::Frame* templ, platform::Rect& found, const platform::Rect& area) {
    if (templ == nullptr) return false;
    platform::Screen& screen = platform::screen();
    // A template larger than the screen cannot fit, so nothing is captured.
    if (templ->width > screen.width() || templ->height > screen.height()) return false;
    platform::Frame snap;
    if (!screen.capture(area.left, area.top, area.right - area.left, area.bottom - area.top, snap)) return false;
    // Template pixels close to this colour match anything on screen.
    const platform::Colour dontcare = platform::rgb(200, 200, 200);
    // The minus one leaves out the flush edge: with a 10-wide capture and a 3-wide template, x
    // runs 0 to 6.
    for (int x = 0; x <= snap.width - templ->width - 1; ++x) {
        for (int y = 0; y <= snap.height - templ->height - 1; ++y) {
            // Set before comparing, so after a failed scan found holds the last offset tried.
            found = {area.left + x, area.top + y, area.left + x + templ->width, area.top + y + templ->height};
            // An empty template matches nowhere.
            bool match = templ->width > 0 && templ->height > 0;
            for (int ty = 0; match && ty < templ->height; ++ty)
                for (int tx = 0; match && tx < templ->width; ++tx) {
                    const platform::Colour t = templ->at(tx, ty);
                    if (!within(t, dontcare) && !within(snap.at(x + tx, y + ty), t)) match = false;
                }
            if (match) return true;
        }
    }
    return false;
}
#endif
