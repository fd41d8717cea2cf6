/*
 * Gives plain pixel-by-pixel versions of the screen searches for the differential tests to check
 * against: colour search limited to minimap cells, exact and percent template search, and the
 * digit reader. Every pixel is read singly through platform::screen(), with the top byte masked
 * off. The two template searches share one scan loop and differ only in the matcher. The percent
 * budget comes from maxmiss in 80-bit arithmetic. readnumber works on the pictures glyphpictures
 * builds, and the colour search reads the gamex and gamey globals.
 */
#include "reference.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace reference {

namespace {

platform::Colour readpixel(int x, int y) { return platform::screen().readPixel(x, y) & 0xFFFFFFu; }

bool coloursmatch(platform::Colour pixel, platform::Colour target, int tolerance) {
    // Colour references keep the low byte as red and bits 16..23 as blue; a channel matches when
    // it lies within tolerance of the target's on either side, ends included.
    const int pb = (pixel >> 16) & 0xFF, pg = (pixel >> 8) & 0xFF, pr = pixel & 0xFF;
    const int tb = (target >> 16) & 0xFF, tg = (target >> 8) & 0xFF, tr = target & 0xFF;
    return tb - tolerance <= pb && pb <= tb + tolerance && tg - tolerance <= pg && pg <= tg + tolerance &&
           tr - tolerance <= pr && pr <= tr + tolerance;
}

// Each cell: left, right, top, bottom relative to the game origin, inclusive.
struct CellBounds {
    TMinimapSector cell;
    int left, right, top, bottom;
};
// Cells share their border lines (x 404 and 456, y 87 and 137), so a point on a shared line
// belongs to both neighbours.
const CellBounds kCells[] = {
    {msTopLeft, 353, 404, 36, 87},     {msTop, 404, 456, 36, 87},       {msTopRight, 456, 508, 36, 87},
    {msLeft, 353, 404, 87, 137},       {msCentre, 404, 456, 87, 137},   {msRight, 456, 508, 87, 137},
    {msBottomLeft, 353, 404, 137, 187}, {msBottom, 404, 456, 137, 187}, {msBottomRight, 456, 508, 137, 187},
};

// Screen pixels of area (Right, Bottom exclusive) read one by one.
Picture readarea(const platform::Rect& area) {
    Picture snap;
    // Right and bottom are exclusive here, so an area 10 wide gives 10 columns.
    snap.reset(0, 0, area.right - area.left, area.bottom - area.top);
    for (int y = 0; y < snap.height; ++y)
        for (int x = 0; x < snap.width; ++x) snap.at(x, y) = readpixel(area.left + x, area.top + y);
    return snap;
}

bool triplewithin(platform::Colour a, platform::Colour b) {
    // A difference of exactly 8 in every channel still counts as within.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

bool pixelmatches(platform::Colour s, platform::Colour t) {
    // A template pixel near the grey 200, 200, 200 is don't-care and matches any screen pixel.
    if (triplewithin(t, platform::rgb(200, 200, 200))) return true;
    return triplewithin(s, t);
}

bool bitmapsmatch(const Picture& patch, const Picture& templ) {
    // An empty patch never matches, so zero-sized templates fail the exact search.
    if (patch.width < 1 || patch.height < 1) return false;
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x)
            if (!pixelmatches(patch.at(x, y), templ.at(x, y))) return false;
    return true;
}

bool bitmapsmatchpercent(const Picture& patch, const Picture& templ, int percent) {
    // For 90% on a 10 by 10 template the budget is about 0.1 × 100, which rounds to 10 misses.
    const long long budget = maxmiss(percent, templ.width, templ.height);
    long long misses = 0;
    for (int y = 0; y < templ.height; ++y) {
        // Counting stops at the first row that begins over budget, since the answer is already
        // false.
        if (misses > budget) break;
        for (int x = 0; x < templ.width; ++x)
            if (!pixelmatches(patch.at(x, y), templ.at(x, y))) ++misses;
    }
    return misses <= budget;
}

template <class Matches>
bool findbitmapwith(const Picture* templ, platform::Rect& found, const platform::Rect& area, Matches matches) {
    if (templ == nullptr) return false;
    const int w = templ->width, h = templ->height;
    // The area is not checked here; reads outside the screen go through readPixel as they are.
    if (w > platform::screen().width() || h > platform::screen().height()) return false;
    const Picture snap = readarea(area);
    Picture copy;
    copy.reset(0, 0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) copy.at(x, y) = templ->at(x, y) & 0xFFFFFFu;
    Picture patch;
    patch.reset(0, 0, w, h);
    // Offsets run to width - w - 1, so a template can never end on the area's last column or row;
    // with width 10 and w 3 the starts are 0..6. x is the outer loop, so the first hit is the
    // leftmost column, topmost within it.
    for (int x = 0; x <= (area.right - area.left) - w - 1; ++x) {
        for (int y = 0; y <= (area.bottom - area.top) - h - 1; ++y) {
            // found is set before each test, so on a miss it holds the last offset tried, or stays
            // untouched when no offset fits.
            found = {area.left + x, area.top + y, area.left + x + w, area.top + y + h};
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) patch.at(px, py) = snap.at(x + px, y + py);
            if (matches(patch, copy)) return true;
        }
    }
    return false;
}

bool triplesequal(platform::Colour a, platform::Colour b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

bool glyphmatches(const Picture& patch, const Picture& glyph) {
    if (patch.width < 1 || patch.height < 1) return false;
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x) {
            const platform::Colour g = glyph.at(x, y);
            // Unlike the template matcher, only the exact grey 200, 200, 200 is don't-care, and
            // every other pixel must equal the glyph exactly.
            if (triplesequal(g, platform::rgb(200, 200, 200))) continue;
            if (!triplesequal(patch.at(x, y), g)) return false;
        }
    return true;
}

// The glyph pictures as drawn: o ink, # black, . don't-care.
const char* const kPictures[11][10] = {
    {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."},
    {"..oo#", ".ooo#", "oooo#", "o#oo#", "#.oo#", "..oo#", "..oo#", "..oo#", "..oo#", "..##."},
    {".oooo#.", "oo##oo#", "##..oo#", "....oo#", "...oo#.", "..oo#..", ".oo#...", "oo#....", "oooooo#", "######."},
    {".oooo#.", "oo##oo#", "##..oo#", "..ooo#.", "..##oo#", "....oo#", "....oo#", "oo#.oo#", "#oooo#.", ".####.."},
    {"...oo#.", "..ooo#.", "..ooo#.", ".o#oo#.", ".o#oo#.", "o#.oo#.", "oooooo#", "###oo#.", "...oo#.", "...##.."},
    {".ooooo#", ".oo###.", "oo#....", "ooooo#.", "oo##oo#", "##..oo#", "....oo#", "oo#.oo#", "#oooo#.", ".####.."},
    {"..ooo#.", ".o##oo#", "oo#.##.", "ooooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."},
    {"oooooo#", "####oo#", "...oo#.", "...oo#.", "..oo#..", "..oo#..", ".oo#...", ".oo#...", ".oo#...", ".##...."},
    {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."},
    {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#ooooo#", ".###oo#", "oo#.o#.", "#ooo#..", ".###..."},
    {"..o#", "..o.", ".o#.", ".o#.", ".o#.", ".o#.", ".o#.", "o#..", "o#..", "#..."},
};

}  // namespace

bool insectors(int x, int y, TMinimapSectors sectors) {
    // An empty set means no restriction.
    if (sectors.empty()) return true;
    for (const CellBounds& c : kCells)
        if (sectors.contains(c.cell) && c.left <= x && x <= c.right && c.top <= y && y <= c.bottom) return true;
    return false;
}

bool findcolour(platform::Colour colour, platform::Point& pt, const platform::Rect& area, bool topToBottom,
                bool leftToRight, bool columnMajor, int tolerance, TMinimapSectors sectors) {
    for (;;) {
        const int xcount = area.right - area.left + 1;
        const int ycount = area.bottom - area.top + 1;
        const int outer = columnMajor ? xcount : ycount;
        const int inner = columnMajor ? ycount : xcount;
        for (int i = 0; i < outer; ++i) {
            for (int j = 0; j < inner; ++j) {
                const int xi = columnMajor ? i : j;
                const int yi = columnMajor ? j : i;
                const int x = leftToRight ? area.left + xi : area.right - xi;
                const int y = topToBottom ? area.top + yi : area.bottom - yi;
                if (!reference::insectors(x - gamex, y - gamey, sectors)) continue;
                if (coloursmatch(readpixel(x, y), colour, tolerance)) {
                    pt = {x, y};
                    return true;
                }
            }
        }
        // If nothing matched inside the sectors, the whole area is searched once more with no
        // restriction; a second failure returns false.
        if (sectors.empty()) return false;
        sectors = TMinimapSectors{};
    }
}

long long maxmiss(int percent, int width, int height) {
    static_assert(LDBL_MANT_DIG == 64, "the reference needs the 80-bit extended format");
    // volatile makes each intermediate step round to the 64-bit-mantissa format, as the
    // static_assert requires; for 50% on 3 by 3 the product 4.5 rounds to 4.
    volatile long double ratio = static_cast<long double>(percent) / 100.0L;
    volatile long double rest = 1.0L - ratio;
    volatile long double times_w = rest * static_cast<long double>(width);
    volatile long double product = times_w * static_cast<long double>(height);
    return std::llrint(static_cast<long double>(product));  // default mode: halves to even
}

bool findbitmap(const Picture* templ, platform::Rect& found, const platform::Rect& area) {
    return findbitmapwith(templ, found, area, bitmapsmatch);
}

bool findbitmappercent(const Picture* templ, platform::Rect& found, const platform::Rect& area, int percent) {
    return findbitmapwith(templ, found, area,
                          [&](const Picture& patch, const Picture& copy) { return bitmapsmatchpercent(patch, copy, percent); });
}

std::vector<Picture> glyphpictures() {
    // Glyphs 0..9 are the digits and 10 is the slash; each is 10 rows tall and as wide as its
    // first row.
    std::vector<Picture> out(11);
    for (int i = 0; i < 11; ++i) {
        Picture& g = out[static_cast<std::size_t>(i)];
        const int w = static_cast<int>(std::string(kPictures[i][0]).size());
        g.reset(0, 0, w, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = kPictures[i][y][x];
                platform::Colour p = platform::rgb(200, 200, 200);
                // '.' stays the don't-care grey, '#' becomes black and 'o' ends up yellow for
                // every glyph.
                if (c == '#') p = 0;
                if (c == 'o') p = i == 10 ? platform::rgb(255, 255, 0) : platform::rgb(255, 255, 255);
                // Loading recolours everything but black and don't-care to yellow.
                if (p != 0 && p != platform::rgb(200, 200, 200)) p = platform::rgb(255, 255, 0);
                g.at(x, y) = p;
            }
    }
    return out;
}

std::string readnumber(const std::vector<Picture>& glyphs, const platform::Rect& area,
                       std::vector<TFoundGlyph>& found) {
    found.clear();
    // Skips positions strictly inside a glyph already found, relative to the area; a glyph's own
    // top or left edge is not skipped.
    auto inside = [&](int px, int py) {
        for (const TFoundGlyph& g : found)
            if (g.x < px && px < g.x + g.width && g.y < py && py < g.y + g.height) return true;
        return false;
    };
    bool ended = false;
    for (std::size_t i = 0; i < glyphs.size() && !ended; ++i) {
        const Picture& glyph = glyphs[i];
        const int w = glyph.width, h = glyph.height;
        // Three sample pixels (top-left, centre, bottom-right) screen out most positions before
        // the full comparison; a grey sample always passes.
        const TSamplePoint samples[3] = {{0, 0, glyph.at(0, 0)},
                                         {w / 2, h / 2, glyph.at(w / 2, h / 2)},
                                         {w - 1, h - 1, glyph.at(w - 1, h - 1)}};
        Picture patch;
        patch.reset(0, 0, w, h);
        // Unlike the template search, starts run up to right - w inclusive, and glyphs are tried
        // in order 0..10.
        for (int x = area.left; x <= area.right - w && !ended; ++x) {
            for (int y = area.top; y <= area.bottom - h; ++y) {
                if (inside(x - area.left, y - area.top)) continue;
                bool pass = true;
                for (const TSamplePoint& s : samples) {
                    const platform::Colour c = readpixel(x + s.x, y + s.y);
                    if (!(s.colour == platform::rgb(200, 200, 200) || s.colour == c)) {
                        pass = false;
                        break;
                    }
                }
                if (!pass) continue;
                for (int py = 0; py < h; ++py)
                    for (int px = 0; px < w; ++px) patch.at(px, py) = readpixel(x + px, y + py);
                if (!glyphmatches(patch, glyph)) continue;
                const char ch = i == 10 ? '/' : static_cast<char>('0' + i);
                found.push_back({ch, area.bottom - area.top, area.right - area.left, x - area.left, y - area.top});
                // A zero starting within 5 pixels of the area's left edge stops every further
                // search, including the remaining glyphs.
                if (ch == '0' && x - area.left < 5) {
                    ended = true;
                    break;
                }
            }
        }
    }
    // Bubble passes: exchange neighbours when the first has the larger x.
    for (std::size_t pass = 0; pass < found.size(); ++pass)
        for (std::size_t k = 0; k + 1 < found.size(); ++k)
            if (found[k].x > found[k + 1].x) std::swap(found[k], found[k + 1]);
    std::string s;
    for (const TFoundGlyph& g : found) {
        // The number ends at the first slash.
        if (g.ch == '/') break;
        s += g.ch;
    }
    return s;
}

}  // namespace reference
