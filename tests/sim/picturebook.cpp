/*
 * Builds the simulator's reference pictures and draws them into frames the way the game shows
 * them. PictureBook holds pictures loaded from a folder's manifest or added by hand. Its get falls
 * back to generating text pictures through PixelFont, or digit glyphs from a built-in table.
 * drawAsGame puts a picture into a frame: strayed jitters each fixed pixel, and throughWildcard
 * speckles the scene showing under each wildcard pixel. Both take their offsets from placeHash of
 * the drawn place, so a scene yields identical frames on every run.
 */
#include "sim/picturebook.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "sim/pixelfont.h"

#ifndef GRINDOLET_SIM_PICTURES
#define GRINDOLET_SIM_PICTURES ""
#endif

namespace sim {

// Each channel is tested on its own, so (192,208,200) is a wildcard while (191,200,200) is not.
bool isWildcard(platform::Colour c) {
    return std::abs(platform::redOf(c) - 200) <= 8 && std::abs(platform::greenOf(c) - 200) <= 8 &&
           std::abs(platform::blueOf(c) - 200) <= 8;
}

namespace {

// Channel v moved by delta, or by -delta where that would leave 0..255.
int moved(int v, int delta) { return v + delta < 0 || v + delta > 255 ? v - delta : v + delta; }

// The game's number glyphs: 'o' ink, '#' the black shadow, '.' anything.
struct GlyphRows {
    const char* name;
    // Every row of a glyph must be as long as the first, since glyph takes the width from row 0
    // and reads every row that far.
    std::vector<const char*> rows;
};

const std::vector<GlyphRows>& digitGlyphs() {
    static const std::vector<GlyphRows> table = {
        {"P0", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."}},
        {"P1", {"..oo#", ".ooo#", "oooo#", "o#oo#", "#.oo#", "..oo#", "..oo#", "..oo#", "..oo#", "..##."}},
        {"P2", {".oooo#.", "oo##oo#", "##..oo#", "....oo#", "...oo#.", "..oo#..", ".oo#...", "oo#....", "oooooo#", "######."}},
        {"P3", {".oooo#.", "oo##oo#", "##..oo#", "..ooo#.", "..##oo#", "....oo#", "....oo#", "oo#.oo#", "#oooo#.", ".####.."}},
        {"P4", {"...oo#.", "..ooo#.", "..ooo#.", ".o#oo#.", ".o#oo#.", "o#.oo#.", "oooooo#", "###oo#.", "...oo#.", "...##.."}},
        {"P5", {".ooooo#", ".oo###.", "oo#....", "ooooo#.", "oo##oo#", "##..oo#", "....oo#", "oo#.oo#", "#oooo#.", ".####.."}},
        {"P6", {"..ooo#.", ".o##oo#", "oo#.##.", "ooooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."}},
        {"P7", {"oooooo#", "####oo#", "...oo#.", "...oo#.", "..oo#..", "..oo#..", ".oo#...", ".oo#...", ".oo#...", ".##...."}},
        {"P8", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", ".####.."}},
        {"P9", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#ooooo#", ".###oo#", "oo#.o#.", "#ooo#..", ".###..."}},
        {"BACKSLASH", {"..o#", "..o.", ".o#.", ".o#.", ".o#.", ".o#.", ".o#.", "o#..", "o#..", "#..."}},
    };
    return table;
}

// Names are matched exactly, so anything not in the table, lower-case forms included, yields an
// empty optional and get reports the name unknown.
std::optional<platform::Frame> glyph(const std::string& name) {
    for (const GlyphRows& g : digitGlyphs()) {
        if (name != g.name) continue;
        platform::Frame f;
        f.reset(0, 0, static_cast<int>(std::string(g.rows[0]).size()), static_cast<int>(g.rows.size()));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const char c = g.rows[y][x];
                // Any character other than 'o' and '#' becomes the wildcard colour, so the scene
                // shows through around the digit.
                f.at(x, y) = c == 'o' ? ink::Yellow : c == '#' ? platform::rgb(0, 0, 0) : kWildcard;
            }
        return f;
    }
    return std::nullopt;
}

// Named inks match only in lower case. Anything else is read as three numbers, each split by one
// character, and text that does not give three numbers draws white, so "|magenta" comes out white.
platform::Colour parseInk(const std::string& spec) {
    if (spec == "yellow") return ink::Yellow;
    if (spec == "cyan") return ink::Cyan;
    if (spec == "orange") return ink::Orange;
    if (spec == "red") return ink::Red;
    int r = 255, g = 255, b = 255;
    char c1 = 0, c2 = 0;
    std::istringstream s(spec);
    if (s >> r >> c1 >> g >> c2 >> b) return platform::rgb(r, g, b);
    return ink::White;
}

}  // namespace

std::string PictureBook::defaultFolder() { return GRINDOLET_SIM_PICTURES; }

PictureBook::PictureBook() = default;

// Returns true once the manifest opens, even if no row yields a picture. A row is skipped when it
// is too short, when its width or height is not a number, or when its image is missing or not
// exactly that size. A name given twice keeps the later row's picture.
bool PictureBook::loadFolder(const std::string& folder) {
    QFile manifest(QString::fromStdString(folder + "/manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&manifest);
    // Columns by the header's names; without a header: name, width, height, file.
    int nameAt = 0, widthAt = 1, heightAt = 2, fileAt = 3;
    // Only the first line that is neither blank nor starting with '#' is checked for a header.
    bool first = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cells = line.split('\t');
        if (first) {
            first = false;
            // Without a "file" column in the header, fileAt becomes -1 and every row loads
            // NAME.png.
            if (cells.contains("name") && cells.contains("width") && cells.contains("height")) {
                nameAt = static_cast<int>(cells.indexOf("name"));
                widthAt = static_cast<int>(cells.indexOf("width"));
                heightAt = static_cast<int>(cells.indexOf("height"));
                fileAt = static_cast<int>(cells.indexOf("file"));
                continue;
            }
        }
        if (cells.size() <= std::max({nameAt, widthAt, heightAt})) continue;
        bool okW = false, okH = false;
        const int w = cells[widthAt].toInt(&okW);
        const int h = cells[heightAt].toInt(&okH);
        if (!okW || !okH) continue;
        const QString name = cells[nameAt];
        // An empty or absent file cell means the name plus ".png", so a row "rock 20 16" loads
        // rock.png.
        const QString file = fileAt >= 0 && fileAt < cells.size() && !cells[fileAt].isEmpty() ? cells[fileAt] : name + ".png";
        // Read as stored: no scaling, no colour management.
        QImage image(QString::fromStdString(folder) + "/" + file);
        if (image.isNull() || image.width() != w || image.height() != h) continue;
        image = image.convertToFormat(QImage::Format_RGB32);
        platform::Frame f;
        f.reset(0, 0, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = image.pixel(x, y);
                f.at(x, y) = platform::rgb(qRed(p), qGreen(p), qBlue(p));
            }
        pictures_[name.toStdString()] = std::move(f);
    }
    return true;
}

// The height is one more than the font's so the shadow row below the lowest ink fits, and whatever
// the font leaves undrawn stays wildcard.
platform::Frame PictureBook::textPicture(const std::string& text, platform::Colour inkColour) {
    platform::Frame f;
    f.reset(0, 0, PixelFont::width(text), PixelFont::kHeight + 1);
    std::fill(f.pixels.begin(), f.pixels.end(), kWildcard);
    PixelFont::draw(f, 0, 0, text, inkColour);
    return f;
}

// Pictures in the map come first, so an added picture named "text:..." or "P3" takes the place of
// the generated one.
std::optional<platform::Frame> PictureBook::get(const std::string& name) const {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    if (name.rfind("text:", 0) == 0) {
        std::string text = name.substr(5);
        platform::Colour colour = ink::White;
        // The last '|' splits off the ink, so "text:A|B|red" draws "A|B" in red.
        if (const auto bar = text.rfind('|'); bar != std::string::npos) {
            colour = parseInk(text.substr(bar + 1));
            text.resize(bar);
        }
        return textPicture(text, colour);
    }
    return glyph(name);
}

// With delta 9, a channel of 250 gives 259, which is over 255, so it becomes 241. With delta -9, a
// channel of 3 clamps to 0. Wildcard pixels stay exactly as they are.
platform::Frame PictureBook::shifted(const platform::Frame& picture, int delta) {
    platform::Frame out = picture;
    for (platform::Colour& c : out.pixels) {
        if (isWildcard(c)) continue;
        auto move = [delta](int v) { return v + delta > 255 ? v - delta : std::max(v + delta, 0); };
        c = platform::rgb(move(platform::redOf(c)), move(platform::greenOf(c)), move(platform::blueOf(c)));
    }
    return out;
}

// Mixes x, y and the salt, then alternates shifts with multiplications so that neighbouring places
// get unrelated bits. No state is kept, so equal inputs always give equal values.
std::uint32_t placeHash(int x, int y, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ salt;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A spread of 8 gives a span of 17, so each channel moves by (h >> shift) % 17 - 8, which lies in
// -8..8. Red, green and blue take bits from offsets 0, 10 and 20 of one hash, so they stray
// independently.
platform::Colour strayed(platform::Colour c, int x, int y, int spread) {
    if (spread <= 0) return c;
    const std::uint32_t h = placeHash(x, y, 0x51A7u);
    const auto span = static_cast<std::uint32_t>(2 * spread + 1);
    auto channel = [&](int v, int shift) { return moved(v, static_cast<int>((h >> shift) % span) - spread); };
    return platform::rgb(channel(platform::redOf(c), 0), channel(platform::greenOf(c), 10),
                         channel(platform::blueOf(c), 20));
}

// Each channel moves by 16 plus a remainder 0..24, up or down as a further hash bit says, and
// moved turns it back where it would leave 0..255.
platform::Colour throughWildcard(platform::Colour beneath, int x, int y) {
    const std::uint32_t h = placeHash(x, y, 0xD0C7u);
    auto channel = [&](int v, int shift) {
        const int size = 16 + static_cast<int>((h >> shift) % 25);
        return moved(v, (h >> (shift + 9)) & 1u ? size : -size);
    };
    int r = channel(platform::redOf(beneath), 0);
    const int g = channel(platform::greenOf(beneath), 10);
    const int b = channel(platform::blueOf(beneath), 20);
    // Near (200,200,200) in every channel: red is taken well away from it.
    if (isWildcard(platform::rgb(r, g, b))) r = r >= 200 ? r + 24 : r - 24;
    return platform::rgb(r, g, b);
}

// Pixels beyond f's edges are skipped, so a picture may hang off any side. A wildcard pixel reads
// what f already holds, so the scene must be drawn before the pictures over it.
void drawAsGame(platform::Frame& f, const platform::Frame& pic, int x, int y, int spread) {
    for (int py = 0; py < pic.height; ++py)
        for (int px = 0; px < pic.width; ++px) {
            const int sx = x + px;
            const int sy = y + py;
            if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height) continue;
            const platform::Colour c = pic.at(px, py);
            platform::Colour& place = f.at(sx, sy);
            place = isWildcard(c) ? throughWildcard(place, sx, sy) : strayed(c, sx, sy, spread);
        }
}

}  // namespace sim
