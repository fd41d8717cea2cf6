// Reading a number the game draws on the screen (a skill level in the stats
// panel, shown as "current/maximum") by matching glyphs of the digits 0 to 9
// and the slash exactly.
//
// Glyph pixels: yellow ink (255, 255, 0) after loading, black (0, 0, 0) for the
// one-pixel shadow, and (200, 200, 200) for "matches anything". Every other
// glyph pixel must equal the screen pixel exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "screen/picture.h"

// A glyph hit. Its position is relative to the scanned area, and width and
// height carry that area's size, not the glyph's.
struct TFoundGlyph {
    char ch = 0;  // '0'..'9' or '/'
    int height = 0;
    int width = 0;
    int x = 0;
    int y = 0;
};

struct TSamplePoint {
    int x = 0;
    int y = 0;
    platform::Colour colour = 0;
};

inline constexpr platform::Colour kGlyphInk = 0x00FFFF;  // yellow, the game's colour for these numbers
inline constexpr platform::Colour kGlyphDontCare = 0xC8C8C8;

// Index 0..9: the digits; 10: the slash. Filled by loadglyphs.
extern std::vector<Picture> glyphs;
// The glyphs found by the latest scan.
extern std::vector<TFoundGlyph> foundglyphs;

// Builds the eleven glyphs and recolours their ink yellow.
void loadglyphs();
// Empties foundglyphs and the glyphs.
void freeglyphs();

// Reads the number shown in area (Left, Top inclusive; Right, Bottom exclusive):
// the digits found, ordered by x, up to the first slash; empty when nothing is
// found (or the glyphs are not loaded). Captures the area once.
void readnumber(const platform::Rect& area, std::string& s);

// Records in foundglyphs every place where a glyph shows, glyph by glyph in
// index order, each scanned with x as the outer loop and both ends of the
// places inclusive, so a glyph may end at the area's last column and row.
// A place strictly right of and below a glyph already recorded is skipped. A
// "0" recorded less than 5 pixels from the left edge ends the whole scan.
void scanglyphs(const platform::Rect& area);
// Orders foundglyphs by x; equal x keeps the recording order.
void sortfound();
// Whether the place lies strictly right of and below the corner of a glyph
// already recorded; a glyph's extent is the area's, so this reaches to the
// area's far edges, and places on a glyph's own row or column stay open.
bool insidefound(int px, int py);

void makesample(TSamplePoint& sample, int x, int y, const Picture& glyph);
bool glyphsamplematches(platform::Colour screen, platform::Colour sample);
bool glyphmatches(const Picture& patch, const Picture& glyph);
bool triplesequal(platform::Colour a, platform::Colour b);
bool glyphpixelmatches(platform::Colour screen, platform::Colour glyph);
bool comparepixels(platform::Colour screen, platform::Colour glyph);
