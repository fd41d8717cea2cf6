// Template search on the screen: the first place in a rectangle where a small
// picture (a game text, an item, a minimap landmark) shows, with every pixel
// matching or with at least a percentage of them matching.
//
// Templates are Pictures (screen/picture.h) in the engine's colour order,
// red in the low byte. Near-(200, 200, 200) pixels (8 per channel) are
// wildcards; the rest must each match a screen pixel to 8 per channel.
//
// Areas are screen rectangles with Left and Top inclusive, Right and Bottom
// exclusive. A W by H template is tried at offsets x = 0 .. (Right - Left) - W - 1
// (outer loop) and y = 0 .. (Bottom - Top) - H - 1 (inner loop): the area's last
// column and row never lie inside a match. The leftmost place wins, and among
// places in one column the topmost.
//
// found is written for every place tried, before it is compared: after a miss
// it holds the last place, (Right - W - 1, Bottom - H - 1, Right - 1, Bottom - 1);
// when no place is tried (no template, a template larger than the screen, an
// area smaller than W + 1 by H + 1) it keeps the caller's value. Each search
// captures its area once; a capture that fails counts as a miss.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "screen/picture.h"

inline constexpr int imagetolerance = 8;
inline constexpr platform::Colour kDontCare = 0xC8C8C8;  // (200, 200, 200)

bool findbitmap(const Picture* templ, platform::Rect& found, const platform::Rect& area);
bool findbitmap(const Picture& templ, platform::Rect& found, const platform::Rect& area);
bool findbitmappercent(const Picture* templ, platform::Rect& found, const platform::Rect& area, int percent);
bool findbitmappercent(const Picture& templ, platform::Rect& found, const platform::Rect& area, int percent);

// How many pixels of a width by height template may mismatch at a place the
// percentage search accepts: Round((1 - percent / 100) * width * height), halves
// to even, the walking runs' 90 percent budget depends on it. Worked out
// exactly in integers, so it is the same on every processor: at 90 percent it
// is (width * height + 5) div 10.
long long percentmissbudget(int percent, int width, int height);

// Copies the screen area to canvas at (0, 0), sized Right - Left by Bottom - Top.
bool capturerect(Picture& canvas, const platform::Rect& area);
// Makes bitmap an empty (black) picture of the size.
void setupbitmap(Picture& bitmap, int width, int height);
// Each of the three bytes within imagetolerance.
bool triplewithin(platform::Colour a, platform::Colour b);
// screen pixel s, template pixel t: t is don't-care or s is within tolerance of t.
bool pixelmatches(platform::Colour s, platform::Colour t);
// Every pixel of patch matches the template (equal sizes); false for an empty patch.
bool bitmapsmatch(const Picture& patch, const Picture& templ);
// At most percentmissbudget pixels mismatch; true for an empty template.
bool bitmapsmatchpercent(const Picture& patch, const Picture& templ, int percent);
