#include "screen/textrecog.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "screen/pixelscan.h"

std::vector<Picture> glyphs;
std::vector<TFoundGlyph> foundglyphs;

namespace {

// The glyph pictures, rows from the top: o ink, # black shadow, . don't-care.
// The digits' ink is white in the pictures, the slash's yellow.
constexpr std::array<std::array<std::string_view, 10>, 11> kGlyphRows = {{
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
}};

constexpr std::size_t kSlash = 10;

char glyphchar(std::size_t index) { return index == kSlash ? '/' : static_cast<char>('0' + index); }

Picture drawglyph(std::size_t index) {
    const auto& rows = kGlyphRows[index];
    const platform::Colour ink = index == kSlash ? platform::rgb(255, 255, 0) : platform::rgb(255, 255, 255);
    Picture glyph;
    glyph.reset(0, 0, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            glyph.at(x, y) = c == 'o' ? ink : c == '#' ? platform::rgb(0, 0, 0) : kGlyphDontCare;
        }
    }
    return glyph;
}

}  // namespace

void loadglyphs() {
    glyphs.assign(kGlyphRows.size(), Picture{});
    for (std::size_t i = 0; i < kGlyphRows.size(); ++i) {
        glyphs[i] = drawglyph(i);
        // The game draws these numbers in yellow: every pixel that is neither
        // black nor don't-care becomes yellow.
        for (platform::Colour& p : glyphs[i].pixels)
            if (p != 0 && p != kGlyphDontCare) p = kGlyphInk;
    }
}

void freeglyphs() {
    foundglyphs.clear();
    glyphs.clear();
}

void readnumber(const platform::Rect& area, std::string& s) {
    foundglyphs.clear();
    scanglyphs(area);
    sortfound();
    s.clear();
    for (const TFoundGlyph& g : foundglyphs) {
        if (g.ch == '/') break;
        s += g.ch;
    }
}

void scanglyphs(const platform::Rect& area) {
    const int areaWidth = area.width();
    const int areaHeight = area.height();
    if (glyphs.empty() || areaWidth < 1 || areaHeight < 1) return;
    // Only the area is read; a glyph place never reaches beyond it.
    platform::FrameView snap;
    if (!platform::screen().view(area.left, area.top, areaWidth, areaHeight, snap)) return;
    const pixelscan::ColourShares shares(snap);

    struct Place {
        int x;
        int y;
    };
    std::vector<Place> places;
    std::vector<pixelscan::CarePixel> care;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Picture& glyph = glyphs[i];
        const int columns = areaWidth - glyph.width + 1;  // right and bottom edges inclusive
        const int rows = areaHeight - glyph.height + 1;
        if (columns < 1 || rows < 1) continue;

        // A place matches when every pixel that is not don't-care is equal.
        // Testing every glyph pixel, rarest first, rejects a wrong place
        // early and accepts exactly the places where all of them are equal.
        care.clear();
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (!triplesequal(glyph.at(x, y), kGlyphDontCare))
                    care.push_back({y * snap.stride + x,
                                    pixelscan::inOrder(pixelscan::windowAround(glyph.at(x, y) & 0xFFFFFFu, 0), snap.order)});
        shares.order(care, 16);

        places.clear();
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* row = snap.row(y);
            for (int x = 0; x < columns;) {
                const int at = pixelscan::firstAccepted(row + x, columns - x, care.data(),
                                                        static_cast<int>(care.size()), 0);
                if (at == columns - x) break;
                places.push_back({x + at, y});
                x += at + 1;
            }
        }
        // The scan's own order: x outer, y inner. Whether a place is skipped
        // depends only on glyphs recorded before it, so filtering the matches
        // in that order records exactly what a place-by-place scan records.
        std::sort(places.begin(), places.end(),
                  [](const Place& a, const Place& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        for (const Place& p : places) {
            if (insidefound(p.x, p.y)) continue;
            const char ch = glyphchar(i);
            foundglyphs.push_back({ch, areaHeight, areaWidth, p.x, p.y});
            // A zero at the left edge is the whole value.
            if (ch == '0' && p.x < 5) return;
        }
    }
}

void sortfound() {
    std::stable_sort(foundglyphs.begin(), foundglyphs.end(),
                     [](const TFoundGlyph& a, const TFoundGlyph& b) { return a.x < b.x; });
}

bool insidefound(int px, int py) {
    return std::any_of(foundglyphs.begin(), foundglyphs.end(), [&](const TFoundGlyph& g) {
        return g.x < px && px < g.x + g.width && g.y < py && py < g.y + g.height;
    });
}

void makesample(TSamplePoint& sample, int x, int y, const Picture& glyph) {
    sample.x = x;
    sample.y = y;
    sample.colour = glyph.at(x, y) & 0xFFFFFFu;
}

bool glyphsamplematches(platform::Colour screen, platform::Colour sample) {
    return (sample & 0xFFFFFFu) == kGlyphDontCare || (sample & 0xFFFFFFu) == (screen & 0xFFFFFFu);
}

bool triplesequal(platform::Colour a, platform::Colour b) { return (a & 0xFFFFFFu) == (b & 0xFFFFFFu); }

bool glyphpixelmatches(platform::Colour screen, platform::Colour glyph) {
    return triplesequal(glyph, kGlyphDontCare) || triplesequal(screen, glyph);
}

bool comparepixels(platform::Colour screen, platform::Colour glyph) { return glyphpixelmatches(screen, glyph); }

bool glyphmatches(const Picture& patch, const Picture& glyph) {
    if (patch.width < 1 || patch.height < 1) return false;
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x)
            if (!comparepixels(patch.at(x, y), glyph.at(x, y))) return false;
    return true;
}
