// The enemies of the fighting mode and the colour each one's probing looks
// for: an exact colour, or a hue window written into colourtest.
#pragma once

#include "platform/types.h"

struct TEnemyColour {
    int index = 0;               // item of autoattacktype; -10 for the trees of woodcutting
    const char* name = "";       // the list's text
    bool hue = false;            // a hue window; otherwise the exact colour
    platform::Colour colour = 0;  // $00BBGGRR
    int huevalue = 0;
    int huetolerance = 0;
    int minlightness = 0;
};

inline constexpr int kTreeIndex = -10;

inline constexpr TEnemyColour kEnemyColours[] = {
    {0, "Guard", false, platform::rgb(0, 0, 0)},
    {1, "Scorpion", true, 0, 26, 1, 57},
    {2, "Dwarf", true, 0, 4, 2, 45},
    {3, "Rats (p2p)", false, platform::rgb(133, 133, 133)},
    {4, "Rats (f2p)", false, platform::rgb(57, 64, 109)},
    {5, "Red Spiders", true, 0, 251, 1, 57},
    {6, "Hobgoblins", true, 0, 66, 2, 90},
    {7, "Ghosts", false, platform::rgb(8, 107, 107)},
    {8, "High level guards", false, platform::rgb(0, 0, 2)},
    {kTreeIndex, "trees", true, 0, 20, 1, 7},
};

// The entry of an index, or null for any index not in the list.
const TEnemyColour* findenemycolour(int index);
