// The simulator's own pictures of what the game draws: hover texts, game
// texts, items, the digit glyphs. They come from the simulator's own copy of
// picture files (tests/sim/pictures/) or from its own code, never from the
// program's loaded pictures, so a fault in the program's set shows up as a
// search that misses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/types.h"

namespace sim {

// A picture pixel within 8 per channel of (200,200,200) is a wildcard: the
// game shows whatever lies beneath there.
bool isWildcard(platform::Colour c);

// Bits for the place (x, y) of a drawing: the same scene or world shows the
// same pixels in every run. Different salts give unrelated bits for one place.
std::uint32_t placeHash(int x, int y, std::uint32_t salt);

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
    // Drawn with a spread of 0, it stays exactly that far off.
    static platform::Frame shifted(const platform::Frame& picture, int delta);
    // The text of a "text:" picture drawn on wildcard.
    static platform::Frame textPicture(const std::string& text, platform::Colour ink);

private:
    std::map<std::string, platform::Frame> pictures_;
};

// The game never shows a picture byte for byte. Each fixed pixel strays from
// the picture by up to a spread per channel: kDrawnSpread, the template
// search's tolerance, for what the program finds with it; 0 for the digits,
// which the digit reader compares exactly. Through a wildcard pixel shows the
// scene beneath, but never flat: speckled by 16 to 40 per channel, and never
// within the wildcard's own tolerance of (200,200,200). Both follow a hash of
// the place on the view, so a scene draws the same every time and traces
// repeat.
inline constexpr int kDrawnSpread = 8;
// A fixed pixel c drawn at (x, y): every channel moved by -spread..spread,
// turned back where it would leave 0..255.
platform::Colour strayed(platform::Colour c, int x, int y, int spread);
// What shows at (x, y) through a wildcard pixel over the scene colour beneath.
platform::Colour throughWildcard(platform::Colour beneath, int x, int y);
// Draws the picture with its top-left at (x, y) of f, as the game does.
void drawAsGame(platform::Frame& f, const platform::Frame& pic, int x, int y, int spread = kDrawnSpread);

// The colours the game draws its texts in.
namespace ink {
inline constexpr platform::Colour White = platform::rgb(255, 255, 255);
inline constexpr platform::Colour Yellow = platform::rgb(255, 255, 0);
inline constexpr platform::Colour Cyan = platform::rgb(0, 255, 255);
inline constexpr platform::Colour Orange = platform::rgb(255, 148, 72);  // item names
inline constexpr platform::Colour Red = platform::rgb(255, 0, 0);
}  // namespace ink

}  // namespace sim
