#include "screen/searchcolour.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/platform.h"
#include "screen/pixelscan.h"

namespace {

struct Cell {
    int column = 0;
    int row = 0;
};
// Column and row of each cell, in the order of TMinimapSector.
constexpr std::array<Cell, 9> kCells = {{
    {0, 1},  // msLeft
    {2, 1},  // msRight
    {1, 0},  // msTop
    {1, 2},  // msBottom
    {2, 0},  // msTopRight
    {0, 0},  // msTopLeft
    {2, 2},  // msBottomRight
    {0, 2},  // msBottomLeft
    {1, 1},  // msCentre
}};

bool inRange(int v, int low, int high) { return low <= v && v <= high; }

// A run of pixels of one row, both ends inclusive, in screen x.
struct Span {
    int first = 0;
    int last = -1;
};
struct RowSpans {
    std::array<Span, 2> spans{};
    int count = 0;
};

// The pixels of row y (screen) that a pass may test, clipped to [left, right],
// in ascending order. The grid's three columns touch, so the chosen columns of
// a row merge into at most two runs.
RowSpans eligible(int y, int left, int right, TMinimapSectors sectors, platform::Point origin) {
    RowSpans out;
    auto add = [&](int first, int last) {
        first = std::max(first, left);
        last = std::min(last, right);
        if (first <= last) out.spans[static_cast<std::size_t>(out.count++)] = {first, last};
    };
    if (sectors.empty()) {
        add(left, right);
        return out;
    }
    const int ry = y - origin.y;
    unsigned columns = 0;  // bit c: column c chosen in some row containing ry
    for (std::size_t cell = 0; cell < kCells.size(); ++cell) {
        if (!sectors.contains(static_cast<TMinimapSector>(cell))) continue;
        const int row = kCells[cell].row;
        if (inRange(ry, kMinimapRowEdges[row], kMinimapRowEdges[row + 1])) columns |= 1u << kCells[cell].column;
    }
    int c = 0;
    while (c < 3) {
        if (!((columns >> c) & 1u)) {
            ++c;
            continue;
        }
        const int begin = c;
        while (c < 3 && ((columns >> c) & 1u)) ++c;
        add(origin.x + kMinimapColumnEdges[begin], origin.x + kMinimapColumnEdges[c]);
    }
    return out;
}

// One pass over the snapshot. Returns true and sets pt on a match.
bool scanpass(const platform::FrameView& snap, const platform::Rect& area, pixelscan::Window window, bool topToBottom,
              bool leftToRight, bool columnMajor, TMinimapSectors sectors, platform::Point origin, platform::Point& pt) {
    const int rows = area.bottom - area.top + 1;
    // Rows that follow each other in memory in the scan's own order (as a
    // capture of the screen's shared memory lays them) are one run: no
    // per-row calls and tails.
    const long long total = static_cast<long long>(snap.width) * rows;
    if (!columnMajor && sectors.empty() && snap.stride == snap.width && topToBottom == leftToRight &&
        total <= std::numeric_limits<int>::max()) {
        const int n = static_cast<int>(total);
        const int at = leftToRight ? pixelscan::firstInWindow(snap.pixels, n, window)
                                   : pixelscan::lastInWindow(snap.pixels, n, window);
        if (at < 0 || at >= n) return false;
        pt = {area.left + at % snap.width, area.top + at / snap.width};
        return true;
    }
    // Column-major order wants the extreme column first and, within it, the
    // first row in y order: scanning rows in y order and keeping a strictly
    // better column gives exactly that, and later rows need only look at the
    // columns before the best one so far.
    bool found = false;
    platform::Point best;
    int limitLeft = area.left;    // columns still worth testing
    int limitRight = area.right;
    for (int i = 0; i < rows; ++i) {
        const int y = topToBottom ? area.top + i : area.bottom - i;
        const RowSpans runs = eligible(y, limitLeft, limitRight, sectors, origin);
        const std::uint32_t* row = snap.row(y - area.top);
        int hit = -1;
        if (leftToRight) {
            for (int s = 0; s < runs.count && hit < 0; ++s) {
                const Span span = runs.spans[static_cast<std::size_t>(s)];
                const int n = span.last - span.first + 1;
                const int at = pixelscan::firstInWindow(row + (span.first - area.left), n, window);
                if (at < n) hit = span.first + at;
            }
        } else {
            for (int s = runs.count - 1; s >= 0 && hit < 0; --s) {
                const Span span = runs.spans[static_cast<std::size_t>(s)];
                const int at =
                    pixelscan::lastInWindow(row + (span.first - area.left), span.last - span.first + 1, window);
                if (at >= 0) hit = span.first + at;
            }
        }
        if (hit < 0) continue;
        if (!columnMajor) {
            pt = {hit, y};
            return true;
        }
        found = true;
        best = {hit, y};
        if (leftToRight) {
            if (hit == area.left) break;
            limitRight = hit - 1;
        } else {
            if (hit == area.right) break;
            limitLeft = hit + 1;
        }
    }
    if (found) pt = best;
    return found;
}

}  // namespace

bool capturescreen(Picture& canvas) {
    platform::Screen& screen = platform::screen();
    return screen.capture(0, 0, screen.width(), screen.height(), canvas);
}

bool coloursmatch(platform::Colour pixel, platform::Colour target, int tolerance) {
    auto near = [&](long long p, long long t) { return t - tolerance <= p && p <= t + tolerance; };
    return near(platform::blueOf(pixel), platform::blueOf(target)) &&
           near(platform::greenOf(pixel), platform::greenOf(target)) &&
           near(platform::redOf(pixel), platform::redOf(target));
}

bool insectors(int x, int y, TMinimapSectors sectors) {
    if (sectors.empty()) return true;
    for (std::size_t cell = 0; cell < kCells.size(); ++cell) {
        if (!sectors.contains(static_cast<TMinimapSector>(cell))) continue;
        const Cell c = kCells[cell];
        if (inRange(x, kMinimapColumnEdges[c.column], kMinimapColumnEdges[c.column + 1]) &&
            inRange(y, kMinimapRowEdges[c.row], kMinimapRowEdges[c.row + 1]))
            return true;
    }
    return false;
}

bool findcolour(platform::Colour colour, platform::Point& pt, const platform::Rect& area, bool topToBottom,
                bool leftToRight, bool columnMajor, int tolerance, TMinimapSectors sectors, platform::Point origin) {
    if (area.left > area.right || area.top > area.bottom) return false;  // no pixel at all
    if (tolerance < 0) return false;                                       // no colour is that close

    // One snapshot per search, scanned where the screen left it, in its order.
    platform::FrameView snap;
    if (!platform::screen().view(area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, snap))
        return false;
    const pixelscan::Window window = pixelscan::inOrder(pixelscan::windowAround(colour, tolerance), snap.order);

    if (scanpass(snap, area, window, topToBottom, leftToRight, columnMajor, sectors, origin, pt)) return true;
    if (sectors.empty()) return false;
    return scanpass(snap, area, window, topToBottom, leftToRight, columnMajor, TMinimapSectors{}, origin, pt);
}
