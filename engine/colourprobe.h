// Colour probing: which random points of the game view are worth hovering
// over, and the copy of the screen the search reads them from.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

// A colour spec: -1 probes every point; otherwise the high byte is
// the mode and the lower three bytes its value:
//   0 exact colour $00BBGGRR (the whole value equals the pixel)
//   1 clearly coloured, dark pixels ($01000000)
//   2 no test ($02000000)
//   3 hue window of colourtest ($03000000)
//   4 channel thresholds of colourtest ($04000000)
//   5 pure greys from the low byte to the second byte ($05HHLL with HH the highest, LL the lowest level)
//   6 and above: no test
using TColourSpec = std::int32_t;

inline constexpr TColourSpec kProbeEverything = -1;
inline constexpr TColourSpec kClearlyColoured = 0x01000000;
inline constexpr TColourSpec kHueWindow = 0x03000000;

// The mode byte of a colour spec (the high byte, read unsigned).
int colourmode(TColourSpec spec);
// False when the colour spec probes without looking at the pixel.
bool spectestspixels(TColourSpec spec);
// The pixel test of a colour spec that tests pixels; modes 3 and 4 read colourtest.
bool probecolourpasses(platform::Colour pixel, TColourSpec spec);
// The game view's top-right corner, where the hover text and the tabs lie and
// no probe goes: x > gamex + 300 and y < gamey + 40.
bool inexcludedcorner(int x, int y);

// How long the cursor rests on a probe before the hover text is read.
inline constexpr int kProbeSettle_ms = 400;
// Dropped points drawn in a row before the search rests a millisecond: it
// then handles messages, lets the clock move on and looks at the stop test.
inline constexpr int kDropsPerRest = 256;
// The oldest the probe area's copy may be when the search rests.
inline constexpr int kSnapshotMaxAge_ms = 50;

// The probe area's pixels from one capture, taken again after every cursor
// move and when the copy has grown old. Answers what a live read of the
// pixel would (top byte cleared); when the capture fails, or in the
// diagnostic mode (which reads every pixel by the fallback reader), it reads
// live through the main window.
class ProbeSnapshot {
public:
    // area: left, top, right, bottom with right and bottom exclusive.
    explicit ProbeSnapshot(const platform::Rect& area);
    // The copy no longer shows the screen (the cursor moved).
    void invalidate() { fresh_ = false; }
    // Takes a new copy when the old one is older than max_ms.
    void expire(int max_ms);
    platform::Colour colour(int x, int y);
    // Captures taken so far.
    int captures() const { return captures_; }

private:
    void take();

    platform::Rect area_;
    platform::Frame frame_;
    bool fresh_ = false;
    bool live_ = false;  // read each pixel through the main window
    std::int64_t taken_ms_ = 0;
    int captures_ = 0;
};

