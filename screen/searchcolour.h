// Finding a colour on the screen. The walks steer by which match comes first,
// so the order of the scan is the caller's choice, and a minimap search can be
// kept to some of the nine cells around the player. Also the copy of the whole
// screen that shots are cut from.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/types.h"
#include "screen/picture.h"

// The cells of the minimap grid; the value is the cell's bit in a set.
enum TMinimapSector : std::uint8_t {
    msLeft,         // left column, middle row
    msRight,        // right column, middle row
    msTop,          // centre column, top row
    msBottom,       // centre column, bottom row
    msTopRight,
    msTopLeft,
    msBottomRight,
    msBottomLeft,
    msCentre,       // centre column, middle row
};

// A set of cells held in 16 bits (bit n = cell n). The empty set places no
// restriction on a search.
struct TMinimapSectors {
    std::uint16_t bits = 0;

    constexpr TMinimapSectors() = default;
    constexpr TMinimapSectors(std::initializer_list<TMinimapSector> cells) {
        for (TMinimapSector cell : cells) bits = static_cast<std::uint16_t>(bits | (1u << cell));
    }
    static constexpr TMinimapSectors fromBits(std::uint16_t value) {
        TMinimapSectors s;
        s.bits = value;
        return s;
    }
    constexpr bool empty() const { return bits == 0; }
    constexpr bool contains(TMinimapSector cell) const { return (bits >> cell) & 1u; }
    friend constexpr bool operator==(TMinimapSectors, TMinimapSectors) = default;
};

// The grid relative to the game origin. Both ends of every range are inclusive,
// so a dividing line belongs to both cells beside it.
inline constexpr int kMinimapColumnEdges[4] = {353, 404, 456, 508};
inline constexpr int kMinimapRowEdges[4] = {36, 87, 137, 187};

// Copies the whole (primary) screen into canvas. False when the capture failed.
bool capturescreen(Picture& canvas);

// Each of red, green and blue of pixel within tolerance of target (inclusive).
bool coloursmatch(platform::Colour pixel, platform::Colour target, int tolerance);

// (x, y) relative to the game origin lies in one of the cells (always true for
// the empty set).
bool insectors(int x, int y, TMinimapSectors sectors);

// Searches area (both ends inclusive) in the order the three flags choose:
// columnMajor makes x the outer loop; x runs left to right when leftToRight,
// y top to bottom when topToBottom. Only pixels in the cells count; when none
// of them matches and sectors is not empty, the whole area is searched again.
// pt receives the screen position of the first match and is written only then.
//
// The cells lie relative to origin, the game's origin on the screen (read
// only when sectors is not empty).
//
// The area is captured once and both passes scan that one snapshot. A capture
// that fails counts as a miss.
bool findcolour(platform::Colour colour, platform::Point& pt, const platform::Rect& area, bool topToBottom,
                bool leftToRight, bool columnMajor, int tolerance, TMinimapSectors sectors,
                platform::Point origin = {});
