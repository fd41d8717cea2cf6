// Colour tests: small pure classifications of one pixel colour, used to decide
// which pixels are worth a closer look. None keeps state or allocates.
//
// Colours are references 0x00BBGGRR; the top byte is ignored everywhere here.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Hue (degrees, +infinity for greys and black), saturation and value of a
// colour given as channels in 0..1, in single precision.
struct THsv {
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
};
THsv rgbtohsv(float red, float green, float blue);

// (largest channel + smallest channel) div 2.
int lightness(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// True when the hue, scaled to 0..255 (degrees * 255 / 360, no wrap-around),
// lies in [hue - tolerance, hue + tolerance] and the lightness is at least
// minlight. Greys never pass: their hue is infinite.
bool huewithin(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int hue, int tolerance, int minlight);

bool closetohue(platform::Colour colour, int hue, int tolerance, int minlight);

// Per-channel thresholds: a channel passes when it is at most its limit (below
// flag set) or at least its limit (flag clear). Only the low byte of each
// limit counts.
bool closetocolour(platform::Colour colour, int redlimit, int greenlimit, int bluelimit, bool redbelow,
                   bool greenbelow, bool bluebelow);

// True for greyish colours (channel spread from the average below 25) and for
// colours that are not dark (channel sum above 240); false for clearly
// coloured dark pixels.
bool notgrey(platform::Colour colour);

// False exactly for pure greys (r = g = b) whose level lies in [low, high].
bool notgreyinrange(platform::Colour colour, std::uint8_t low, std::uint8_t high);
