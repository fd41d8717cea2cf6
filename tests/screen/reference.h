// Plain references of the screen searches, written step by step from their
// definitions with no cleverness: every pixel through a per-pixel screen read,
// every candidate copied into a patch and compared pixel by pixel. The fast
// searches must agree with them exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "screen/picture.h"
#include "screen/searchcolour.h"
#include "screen/textrecog.h"

namespace reference {

bool insectors(int x, int y, TMinimapSectors sectors);
bool findcolour(platform::Colour colour, platform::Point& pt, const platform::Rect& area, bool topToBottom,
                bool leftToRight, bool columnMajor, int tolerance, TMinimapSectors sectors);

// Round((1 - percent / 100) * W * H) evaluated in 80-bit extended arithmetic.
long long maxmiss(int percent, int width, int height);
bool findbitmap(const Picture* templ, platform::Rect& found, const platform::Rect& area);
bool findbitmappercent(const Picture* templ, platform::Rect& found, const platform::Rect& area, int percent);

// The glyph pictures, loaded and recoloured as the digit reader does.
std::vector<Picture> glyphpictures();
// The digit reader over the given glyphs; found receives the sorted records.
std::string readnumber(const std::vector<Picture>& glyphs, const platform::Rect& area,
                       std::vector<TFoundGlyph>& found);

}  // namespace reference
