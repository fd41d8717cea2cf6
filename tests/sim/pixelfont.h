// The simulator's own small pixel font (5 by 7 cells, capitals only), for the
// game texts that no picture covers: item names, chat lines, panel labels.
#pragma once

#include <string>

#include "platform/types.h"

namespace sim {

class PixelFont {
public:
    static constexpr int kCellWidth = 6;  // 5 pixels of glyph and 1 of spacing
    static constexpr int kHeight = 7;

    // Width in pixels of a text, shadow included.
    static int width(const std::string& text);
    // Draws the text with its top-left at (x, y) in ink, with a black shadow
    // one pixel right of and below every ink pixel. Pixels outside the frame
    // are skipped. Lower-case letters draw as capitals.
    static void draw(platform::Frame& frame, int x, int y, const std::string& text, platform::Colour ink,
                     bool shadow = true);
};

}  // namespace sim
