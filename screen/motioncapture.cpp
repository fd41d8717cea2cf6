/*
 * Classifies pixel colours for the screen searches. rgbtohsv turns channels into hue, saturation
 * and value, and huewithin uses its hue, rescaled to 0..255, against a target hue with a tolerance
 * and a lightness floor. closetohue feeds a platform colour's channels into that test. The other
 * tests read the channels directly: per-channel limits, and two grey tests.
 */
#include "screen/motioncapture.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

// Channels are taken as 0..1. Hue comes out in degrees, 0..360, and a colour with no saturation
// (black or any grey) gets an infinite hue. For example, (1,0,0) gives value 1, saturation 1 and
// hue 0.
THsv rgbtohsv(float red, float green, float blue) {
    THsv out;
    out.value = std::max({red, green, blue});
    const float d = out.value - std::min({red, green, blue});
    out.saturation = out.value == 0.0f ? 0.0f : d / out.value;
    if (out.saturation == 0.0f) {
        out.hue = std::numeric_limits<float>::infinity();
        return out;
    }
    // Each expression is evaluated wider and stored in single precision, as
    // the stored hue is.
    if (red == out.value) {
        out.hue = static_cast<float>(60.0 * (static_cast<double>(green) - blue) / d);
    } else if (green == out.value) {
        out.hue = static_cast<float>(120.0 + 60.0 * (static_cast<double>(blue) - red) / d);
    } else {
        out.hue = static_cast<float>(240.0 + 60.0 * (static_cast<double>(red) - green) / d);
    }
    // A red-led colour with more blue than green gives a negative hue. For example, (1,0,0.5)
    // gives -30, which wraps to 330.
    if (out.hue < 0.0f) out.hue = static_cast<float>(static_cast<double>(out.hue) + 360.0);
    return out;
}

// This is the integer midpoint of the largest and smallest channel. For example, (255,0,0) gives
// 127.
int lightness(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::max({red, green, blue}) + std::min({red, green, blue})) / 2;
}

bool huewithin(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int hue, int tolerance, int minlight) {
    const THsv hsv = rgbtohsv(red / 255.0f, green / 255.0f, blue / 255.0f);
    // Infinity stays infinity and then fails the upper end.
    const float scaled = static_cast<float>(255.0 * hsv.hue / 360.0);
    const double low = static_cast<double>(hue) - tolerance;
    const double high = static_cast<double>(hue) + tolerance;
    return low <= scaled && scaled <= high && lightness(red, green, blue) >= minlight;
}

bool closetohue(platform::Colour colour, int hue, int tolerance, int minlight) {
    return huewithin(static_cast<std::uint8_t>(platform::redOf(colour)),
                     static_cast<std::uint8_t>(platform::greenOf(colour)),
                     static_cast<std::uint8_t>(platform::blueOf(colour)), hue, tolerance, minlight);
}

namespace {
bool channelpasses(int channel, int limit, bool below) {
    // Only the low byte of the limit counts, so 0x1FF acts as 255.
    const int low_byte = limit & 0xFF;
    return below ? channel <= low_byte : channel >= low_byte;
}
}  // namespace

bool closetocolour(platform::Colour colour, int redlimit, int greenlimit, int bluelimit, bool redbelow,
                   bool greenbelow, bool bluebelow) {
    return channelpasses(platform::redOf(colour), redlimit, redbelow) &&
           channelpasses(platform::greenOf(colour), greenlimit, greenbelow) &&
           channelpasses(platform::blueOf(colour), bluelimit, bluebelow);
}

bool notgrey(platform::Colour colour) {
    const int r = platform::redOf(colour);
    const int g = platform::greenOf(colour);
    const int b = platform::blueOf(colour);
    const int average = (r + g + b) / 3;
    const int spread = std::abs(r - average) + std::abs(g - average) + std::abs(b - average);
    // Channels whose summed distance from their average is under 25 pass at once. Any other colour
    // passes only when its channels sum above 240; for example, (200,50,10) sums to 260.
    if (spread < 25) return true;
    return r + g + b > 240;
}

bool notgreyinrange(platform::Colour colour, std::uint8_t low, std::uint8_t high) {
    const int r = platform::redOf(colour);
    // This is false only for an exact grey, with all three channels equal, whose level lies in
    // low..high.
    const bool pure_grey = r == platform::greenOf(colour) && r == platform::blueOf(colour);
    return !(pure_grey && low <= r && r <= high);
}
