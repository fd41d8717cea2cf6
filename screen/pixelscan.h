// Memory scans behind the screen searches. A search captures its rectangle
// once; these kernels then test runs of captured pixels against colour
// windows, several pixels per instruction where the processor allows.
//
// Internal to screen/: the searches' results are defined by searchcolour,
// searchimage and textrecog; these only make them fast.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace pixelscan {

// The pixels p for which every byte b of p satisfies (b - lo) mod 256 <= span,
// byte by byte: a per-channel inclusive window [lo, lo + span]. The top byte
// has lo 0 and span 255, so it never matters.
struct Window {
    std::uint32_t lo = 0;
    std::uint32_t span = 0xFF000000u;
};

// The window of per-channel inclusive bounds (each already within 0..255, low <= high).
Window makeWindow(int redLow, int redHigh, int greenLow, int greenHigh, int blueLow, int blueHigh);
// Every channel within tolerance of the colour, clamped to 0..255; tolerance >= 0.
Window windowAround(platform::Colour colour, int tolerance);
// A window over colour references, for pixels of the given order: made once
// per search, so the pixels themselves are scanned as they are.
inline Window inOrder(Window w, platform::PixelOrder order) {
    if (order == platform::PixelOrder::ColourRef) return w;
    auto swapped = [](std::uint32_t v) { return platform::swapRedBlue(v) | (v & 0xFF000000u); };
    return {swapped(w.lo), swapped(w.span)};
}

inline bool inWindow(std::uint32_t pixel, Window w) {
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t d = ((pixel >> shift) - (w.lo >> shift)) & 0xFFu;
        if (d > ((w.span >> shift) & 0xFFu)) return false;
    }
    return true;
}

// One template pixel that must be tested: its place relative to the
// candidate's top-left pixel in the captured block, and its window.
struct CarePixel {
    std::int32_t offset = 0;
    Window window;
};

// Which kernels run: the best the processor has (the default), the baseline
// vector ones, or plain scalar loops. All give the same results; tests and
// benchmarks switch them to check and compare each.
enum class Kernels { Best, Baseline, Scalar };
void selectKernels(Kernels kernels);

// Index of the first of n pixels inside the window; n when none is.
int firstInWindow(const std::uint32_t* pixels, int n, Window w);
// Index of the last of n pixels inside the window; -1 when none is.
int lastInWindow(const std::uint32_t* pixels, int n, Window w);

// Candidates are `count` consecutive places starting at base. A candidate is
// accepted when at most `budget` of the care pixels (base + place + offset)
// fall outside their windows. Returns the first accepted place, or count.
// With a budget of 0 the care pixels are reordered as the scan learns which
// of them end places soonest; the result does not depend on their order.
int firstAccepted(const std::uint32_t* base, int count, CarePixel* care, int careCount, int budget);

// How often each channel value occurs in a sample of a block of pixels, to
// judge which care pixels are least likely to match there.
class ColourShares {
public:
    // Over the whole block, whatever its order: the care pixels' windows
    // must then be in that order too.
    explicit ColourShares(const platform::FrameView& block);

    // Orders the care pixels so that the ones least likely to match come
    // first, keeping template order among equals. Only the order changes, so
    // any search over them gives the same results; it just turns wrong places
    // away sooner. At least `lead` pixels are put in order; the rest stay in
    // template order.
    void order(std::vector<CarePixel>& care, std::size_t lead) const;

private:
    // below[c][v]: sampled pixels whose channel c is below v.
    std::uint32_t below_[3][257] = {};
};

}  // namespace pixelscan
