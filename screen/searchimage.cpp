#include "screen/searchimage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/platform.h"
#include "screen/pixelscan.h"

namespace {

// ---- the miss budget in exact 80-bit arithmetic ----
//
// The budget was computed in the x87's extended format (64-bit significand,
// round to nearest even after every operation), and at exact halves the
// rounding errors of those steps decide the result (2.5 became 3 for a 5 by 5
// template at 90 percent). So the four operations are redone here exactly:
// a value is sign * m * 2^e with m normalised to 64 bits.
using u128 = unsigned __int128;

struct Ext {
    bool negative = false;
    std::uint64_t m = 0;  // 0 means zero
    int e = 0;
};

int bitlength(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(v);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Rounds mag * 2^exp (plus a nonzero remainder below mag's last bit when
// sticky) to a 64-bit significand, halves to even.
Ext rounded(bool negative, u128 mag, int exp, bool sticky) {
    Ext out;
    out.negative = negative;
    const int length = bitlength(mag);
    if (length == 0) return out;
    if (length <= 64) {
        out.m = static_cast<std::uint64_t>(mag << (64 - length));
        out.e = exp - (64 - length);
        return out;
    }
    const int shift = length - 64;
    u128 kept = mag >> shift;
    const u128 dropped = mag & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (dropped > half || (dropped == half && (sticky || (kept & 1) != 0))) ++kept;
    int e = exp + shift;
    if (kept >> 64) {  // carried into a 65th bit
        kept >>= 1;
        ++e;
    }
    out.m = static_cast<std::uint64_t>(kept);
    out.e = e;
    return out;
}

Ext quotientBy100(int percent) {
    const bool negative = percent < 0;
    const u128 magnitude = static_cast<u128>(std::llabs(static_cast<long long>(percent)));
    constexpr int kScale = 72;  // leaves at least 65 bits in the quotient
    const u128 scaled = magnitude << kScale;
    return rounded(negative, scaled / 100, -kScale, scaled % 100 != 0);
}

Ext oneMinus(const Ext& a) {
    if (a.m == 0) return rounded(false, 1, 0, false);
    // a's exponent is far below zero for any Integer percent, so 1 and a fit
    // one 128-bit grid of step 2^a.e.
    const u128 one = u128{1} << (-a.e);
    if (a.negative) return rounded(false, one + a.m, a.e, false);
    if (one >= a.m) return rounded(false, one - a.m, a.e, false);
    return rounded(true, u128{a.m} - one, a.e, false);
}

Ext times(const Ext& a, int factor) {
    if (a.m == 0 || factor == 0) return Ext{};
    const bool negative = a.negative != (factor < 0);
    const u128 mag = u128{a.m} * static_cast<u128>(std::llabs(static_cast<long long>(factor)));
    return rounded(negative, mag, a.e, false);
}

long long roundHalfEven(const Ext& v) {
    if (v.m == 0) return 0;
    long long magnitude = 0;
    if (v.e >= 0) {
        magnitude = std::numeric_limits<long long>::max();  // m alone is at least 2^63
    } else {
        const int shift = -v.e;
        if (shift > 65) {
            magnitude = 0;  // below a quarter
        } else {
            const u128 m = v.m;
            u128 whole = m >> shift;
            const u128 fraction = m & ((u128{1} << shift) - 1);
            const u128 half = u128{1} << (shift - 1);
            if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
            magnitude = whole > static_cast<u128>(std::numeric_limits<long long>::max())
                            ? std::numeric_limits<long long>::max()
                            : static_cast<long long>(whole);
        }
    }
    return v.negative ? -magnitude : magnitude;
}

// ---- the search ----

std::vector<pixelscan::CarePixel> carepixels(const Picture& templ, int stride, platform::PixelOrder order) {
    std::vector<pixelscan::CarePixel> care;
    care.reserve(static_cast<std::size_t>(templ.width) * static_cast<std::size_t>(templ.height));
    for (int y = 0; y < templ.height; ++y) {
        for (int x = 0; x < templ.width; ++x) {
            const platform::Colour t = templ.at(x, y);
            if (triplewithin(t, kDontCare)) continue;
            care.push_back({y * stride + x, pixelscan::inOrder(pixelscan::windowAround(t & 0xFFFFFFu, imagetolerance), order)});
        }
    }
    return care;
}

platform::Rect placeAt(const platform::Rect& area, int x, int y, int w, int h) {
    return {area.left + x, area.top + y, area.left + x + w, area.top + y + h};
}

// Both searches: exact when budget is 0 and every care pixel must match.
bool search(const Picture* templ, platform::Rect& found, const platform::Rect& area, long long budget,
            bool emptyMatches) {
    if (templ == nullptr) return false;
    platform::Screen& screen = platform::screen();
    const int w = templ->width;
    const int h = templ->height;
    if (w > screen.width() || h > screen.height()) return false;
    const int columns = area.right - area.left - w;  // places per row
    const int rows = area.bottom - area.top - h;
    if (columns < 1 || rows < 1) return false;  // no place to try
    const platform::Rect last = placeAt(area, columns - 1, rows - 1, w, h);

    if (w == 0 || h == 0) {
        // An empty picture has no pixel to compare: the exact search never
        // accepts it, the percentage search accepts the first place.
        found = emptyMatches ? placeAt(area, 0, 0, w, h) : last;
        return emptyMatches;
    }
    if (budget < 0) {  // a percentage above 100: not even a perfect place passes
        found = last;
        return false;
    }

    // The area's last column and row never lie inside a place: read without them.
    platform::FrameView snap;
    if (!platform::screen().view(area.left, area.top, area.width() - 1, area.height() - 1, snap)) {
        found = last;
        return false;
    }
    std::vector<pixelscan::CarePixel> care = carepixels(*templ, snap.stride, snap.order);
    const int careCount = static_cast<int>(care.size());
    const int limit = static_cast<int>(std::min<long long>(budget, careCount));
    pixelscan::ColourShares(snap).order(care, static_cast<std::size_t>(limit) + 16);

    // Rows of places in order, keeping a strictly better column: the result
    // is the leftmost place, topmost within its column.
    int bestColumn = columns;
    int bestRow = -1;
    for (int y = 0; y < rows && bestColumn > 0; ++y) {
        const int at = pixelscan::firstAccepted(snap.row(y), bestColumn, care.data(), careCount, limit);
        if (at < bestColumn) {
            bestColumn = at;
            bestRow = y;
        }
    }
    if (bestRow < 0) {
        found = last;
        return false;
    }
    found = placeAt(area, bestColumn, bestRow, w, h);
    return true;
}

}  // namespace

long long percentmissbudget(int percent, int width, int height) {
    return roundHalfEven(times(times(oneMinus(quotientBy100(percent)), width), height));
}

bool findbitmap(const Picture* templ, platform::Rect& found, const platform::Rect& area) {
    return search(templ, found, area, 0, false);
}

bool findbitmap(const Picture& templ, platform::Rect& found, const platform::Rect& area) {
    return findbitmap(&templ, found, area);
}

bool findbitmappercent(const Picture* templ, platform::Rect& found, const platform::Rect& area, int percent) {
    if (templ == nullptr) return false;
    return search(templ, found, area, percentmissbudget(percent, templ->width, templ->height), true);
}

bool findbitmappercent(const Picture& templ, platform::Rect& found, const platform::Rect& area, int percent) {
    return findbitmappercent(&templ, found, area, percent);
}

bool capturerect(Picture& canvas, const platform::Rect& area) {
    const bool ok = platform::screen().capture(area.left, area.top, area.width(), area.height(), canvas);
    canvas.left = 0;
    canvas.top = 0;
    return ok;
}

void setupbitmap(Picture& bitmap, int width, int height) { bitmap.reset(0, 0, width, height); }

bool triplewithin(platform::Colour a, platform::Colour b) {
    return std::abs(platform::redOf(a) - platform::redOf(b)) <= imagetolerance &&
           std::abs(platform::greenOf(a) - platform::greenOf(b)) <= imagetolerance &&
           std::abs(platform::blueOf(a) - platform::blueOf(b)) <= imagetolerance;
}

bool pixelmatches(platform::Colour s, platform::Colour t) { return triplewithin(t, kDontCare) || triplewithin(s, t); }

bool bitmapsmatch(const Picture& patch, const Picture& templ) {
    if (patch.width < 1 || patch.height < 1) return false;
    for (int y = 0; y < patch.height; ++y)
        for (int x = 0; x < patch.width; ++x)
            if (!pixelmatches(patch.at(x, y), templ.at(x, y))) return false;
    return true;
}

bool bitmapsmatchpercent(const Picture& patch, const Picture& templ, int percent) {
    const long long maxmiss = percentmissbudget(percent, templ.width, templ.height);
    long long misses = 0;
    for (int y = 0; y < templ.height; ++y) {
        if (misses > maxmiss) break;
        for (int x = 0; x < templ.width; ++x)
            if (!pixelmatches(patch.at(x, y), templ.at(x, y))) ++misses;
    }
    return misses <= maxmiss;
}
