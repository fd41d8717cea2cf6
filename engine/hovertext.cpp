/*
 * Confirms the game's hover text against a template picture: each look-up may first move the
 * cursor to p, then searches a screen rectangle for the template's bitmap, and findstable repeats
 * its search while the pixel under the cursor changes during it.
 */
#include "engine/hovertext.h"

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "screen/searchimage.h"

namespace {

constexpr int kSettle_ms = 100;

// Either coordinate at zero means stay put: (0, 57) searches where the cursor already is.
bool inplace(platform::Point p) { return p.x == 0 || p.y == 0; }

// Only whether the template occurs inside area matters; the rectangle found is dropped.
bool search(const TImage& image, const platform::Rect& area) {
    platform::Rect found{};
    return findbitmap(image.bitmap(), found, area);
}

}  // namespace

bool findhovertext(const TImage& image, platform::Point p) {
    if (!inplace(p)) Rune->movemouse(p.x, p.y);
    return search(image, {gamex, gamey, gamex + 208, gamey + 18});
}

int findeithertext(const TImage& image1, const TImage& image2, platform::Point p) {
    if (!inplace(p)) Rune->movemouse(p.x, p.y);
    const platform::Rect strip{gamex, gamey, gamex + 170, gamey + 18};
    // When both images show, image1 wins and the answer is 1.
    if (search(image1, strip)) return 1;
    if (search(image2, strip)) return 2;
    return 0;
}

bool findstable(const TImage& image, platform::Point p, const platform::Rect& rect) {
    platform::Input& input = platform::input();
    for (int repeats = 0;; ++repeats) {
        TColor before = 0;
        if (!inplace(p)) {
            Rune->movemouse(p.x, p.y);
            before = Rune->readcolour(p.x, p.y);
            platform::clock().block(kSettle_ms);  // the game draws; no messages meanwhile
        } else {
            const platform::Point at = input.cursorPos();
            before = Rune->readcolour(at.x, at.y);
        }
        const bool found = search(image, rect);
        const platform::Point at = input.cursorPos();
        // An unchanged pixel means the screen held still during the search, so its result stands;
        // otherwise the loop searches again.
        if (Rune->readcolour(at.x, at.y) == before) return found;
        // An animated pixel must not hold the task here for ever.
        if (repeats >= kStableRepeats) return false;
        Rune->logadd("Double checking");
    }
}
