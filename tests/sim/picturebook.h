// The simulator's own pictures of what the game draws: hover texts, game
// texts, items, the digit glyphs. They come from the simulator's own copy of
// picture files (tests/sim/pictures/) or from its own code, never from the
// program's loaded pictures, so a fault in the program's set shows up as a
// search that misses.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/types.h"

namespace sim {

// A picture pixel within 8 per channel of (200,200,200) is a wildcard: the
// game shows whatever lies beneath there.
bool isWildcard(platform::Colour c);
inline constexpr platform::Colour kWildcard = platform::rgb(200, 200, 200);

class PictureBook {
public:
    // The simulator's copy of the picture files, tests/sim/pictures/, as built in.
    static std::string defaultFolder();

    PictureBook();  // the generated pictures only
    // Loads every picture of the folder's manifest.tsv (name, width, height
    // [, file]); returns false when the folder has no manifest.
    bool loadFolder(const std::string& folder);

    // A named picture, or a generated one:
    //   "text:Chop Tree" / "text:Use Tin ore|orange"  a text in the sim's font
    //      (ink white unless "|yellow", "|cyan", "|orange", "|red" or "|R,G,B"
    //      follows), black shadow, wildcard around it;
    //   "P0".."P9", "BACKSLASH"  the game's yellow digit glyphs.
    // Empty optional when the name is unknown.
    std::optional<platform::Frame> get(const std::string& name) const;
    bool has(const std::string& name) const { return get(name).has_value(); }
    void add(const std::string& name, platform::Frame picture) { pictures_[name] = std::move(picture); }

    // A picture whose every non-wildcard pixel is moved by delta per channel
    // (clamped): a decoy that a search with tolerance 8 must miss at 9.
    static platform::Frame shifted(const platform::Frame& picture, int delta);
    // The text of a "text:" picture drawn on wildcard.
    static platform::Frame textPicture(const std::string& text, platform::Colour ink);

private:
    std::map<std::string, platform::Frame> pictures_;
};

// The colours the game draws its texts in.
namespace ink {
inline constexpr platform::Colour White = platform::rgb(255, 255, 255);
inline constexpr platform::Colour Yellow = platform::rgb(255, 255, 0);
inline constexpr platform::Colour Cyan = platform::rgb(0, 255, 255);
inline constexpr platform::Colour Orange = platform::rgb(255, 148, 72);  // item names
inline constexpr platform::Colour Red = platform::rgb(255, 0, 0);
}  // namespace ink

}  // namespace sim
