/*
 * Builds a minimap world from its text and draws what the minimap shows of it. parse reads
 * statements line by line into the plan raster, the picture rectangles, the places and their
 * reaches, then calls draw once. draw derives the shown raster from the plan. It shifts each pixel
 * within tolerance while keeping its nearness to every colour that matters, shows some stretch
 * pixels plainly off, and puts decoys on some ground pixels near a searched colour. The queries
 * read these rasters: walking goes by the plan, the search by the shown raster. Every choice comes
 * from placeHash of the pixel's position with a per-use salt, so a world draws the same each run.
 */
#include "sim/minimap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "sim/bedroom.h"

namespace sim {

using platform::Colour;
using platform::Point;
using platform::Rect;

namespace {

// A picture without wildcards at least this large is a stretch of ground.
constexpr int kStretchPixels = 400;
// One pixel in this many of a stretch is shown plainly off, one ground pixel in
// this many near a searched colour is a candidate for a decoy.
constexpr std::uint32_t kWornEvery = 40;
constexpr std::uint32_t kDecoyEvery = 48;
constexpr int kDecoyReach = 10;  // how far from the route a decoy may lie
constexpr int kDecoyOff = 9;     // the decoy channel's distance: 9 or 10
// Colours no minimap picture or searched colour comes near: what stands on a
// stretch of ground where it is worn.
constexpr Colour kOff[] = {platform::rgb(176, 152, 40), platform::rgb(40, 24, 16)};

// Every parse error passes through here, so the message always carries parse's running line count;
// being noreturn, it can stand where a value is due.
[[noreturn]] void bad(int line, const std::string& why) {
    throw std::invalid_argument("world line " + std::to_string(line) + ": " + why);
}

// Splits a comma-separated word, so "3,4,5" gives {3,4,5}; a part std::stoi cannot read at all,
// such as an empty one in "3,,4", is reported with its line.
std::vector<int> numbers(const std::string& word, int line) {
    std::vector<int> out;
    std::stringstream s(word);
    std::string part;
    while (std::getline(s, part, ',')) {
        try {
            out.push_back(std::stoi(part));
        } catch (const std::exception&) {
            bad(line, "not a number: " + part);
        }
    }
    return out;
}

// Names are checked first; any other word must be exactly three numbers, read as R,G,B.
Colour colourOf(const std::string& word, int line) {
    if (word == "wall") return World::kWall;
    if (word == "path") return World::kPath;
    if (word == "river") return World::kRiver;
    if (word == "bank") return World::kBankFloor;
    if (word == "grey") return platform::rgb(96, 96, 96);
    if (word == "brown") return platform::rgb(96, 48, 0);
    const std::vector<int> v = numbers(word, line);
    if (v.size() != 3) bad(line, "not a colour: " + word);
    return platform::rgb(v[0], v[1], v[2]);
}

Point pointOf(const std::string& word, int line) {
    const std::vector<int> v = numbers(word, line);
    if (v.size() != 2) bad(line, "not a point X,Y: " + word);
    return {v[0], v[1]};
}

// Clamps each channel to 0..255, so shifting a red of 250 by +10 gives 255, not 260.
Colour shifted(Colour c, int dr, int dg, int db) {
    return platform::rgb(std::clamp(platform::redOf(c) + dr, 0, 255), std::clamp(platform::greenOf(c) + dg, 0, 255),
                         std::clamp(platform::blueOf(c) + db, 0, 255));
}

// The colours whose reach a shown pixel must keep as its plan does: the
// searched ones and those of the pictures in the world.
class Palette {
public:
    // Holds only a reference to the colour list, so the list must outlive the palette: draw passes
    // matter_, and at builds a temporary palette over matter_.
    explicit Palette(const std::vector<Colour>& colours) : colours_(colours) {}
    // shown stands where planned does against every colour, is near planned,
    // and is neither a searched colour nor the cross's.
    bool keeps(Colour shown, Colour planned) const {
        if (shown == World::kCross || !World::near(shown, planned)) return false;
        for (const Colour s : World::kSearched)
            if (shown == s) return false;
        for (const Colour c : colours_)
            if (World::near(shown, c) != World::near(planned, c)) return false;
        return true;
    }
    bool farFromAll(Colour c) const {
        return std::none_of(colours_.begin(), colours_.end(), [c](Colour k) { return World::near(c, k); });
    }

    // The planned colour moved by up to the tolerance per channel.
    Colour vary(Colour planned, Point p) const {
        // Crosses skip all variation, so they stay exactly cyan.
        if (planned == World::kCross) return planned;
        constexpr int span = 2 * World::kTolerance + 1;
        for (std::uint32_t a = 0; a < 32; ++a) {
            const std::uint32_t h = placeHash(p.x, p.y, 100 + a);
            const Colour c = shifted(planned, static_cast<int>(h % span) - World::kTolerance,
                                     static_cast<int>((h >> 8) % span) - World::kTolerance,
                                     static_cast<int>((h >> 16) % span) - World::kTolerance);
            if (keeps(c, planned)) return c;
        }
        for (int d = 1; d <= World::kTolerance; ++d)
            for (const int s : {d, -d})
                for (const Colour c : {shifted(planned, s, 0, 0), shifted(planned, 0, s, 0), shifted(planned, 0, 0, s)})
                    if (keeps(c, planned)) return c;
        // When no candidate passes, the planned colour itself is shown.
        return planned;
    }

    // Nearly the searched colour: 9 or 10 off in one channel, and out of
    // reach of every colour that matters.
    std::optional<Colour> decoy(Colour searched, Point p) const {
        for (std::uint32_t a = 0; a < 32; ++a) {
            const std::uint32_t h = placeHash(p.x, p.y, 200 + a);
            const int off = (kDecoyOff + static_cast<int>((h >> 2) & 1)) * ((h >> 3) & 1 ? 1 : -1);
            const int small1 = static_cast<int>((h >> 4) % 7) - 3;
            const int small2 = static_cast<int>((h >> 8) % 7) - 3;
            Colour c = searched;
            switch (h % 3) {
                case 0: c = shifted(searched, off, small1, small2); break;
                case 1: c = shifted(searched, small1, off, small2); break;
                default: c = shifted(searched, small1, small2, off); break;
            }
            if (c != World::kCross && World::near(c, searched, kDecoyOff + 1) && farFromAll(c)) return c;
        }
        return std::nullopt;
    }

private:
    const std::vector<Colour>& colours_;
};

// Right and bottom are exclusive, matching how parse builds the rectangles.
bool within(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// True only when all three channel differences are at most tolerance; the test is symmetric in a
// and b.
bool World::near(Colour a, Colour b, int tolerance) {
    return std::abs(platform::redOf(a) - platform::redOf(b)) <= tolerance &&
           std::abs(platform::greenOf(a) - platform::greenOf(b)) <= tolerance &&
           std::abs(platform::blueOf(a) - platform::blueOf(b)) <= tolerance;
}

// Text after '#' is dropped and blank lines skipped. Order matters: drawing before size is clipped
// away by put, since the plan is still empty. A later size wipes earlier drawing. A repeated place
// name keeps its last point.
World World::parse(const std::string& text, const PictureBook& pictures) {
    World w;
    std::stringstream in(text);
    std::string raw;
    int line = 0;
    auto put = [&w](int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < w.plan_.width && y < w.plan_.height) w.plan_.at(x, y) = c;
    };
    while (std::getline(in, raw)) {
        ++line;
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::stringstream words(raw);
        std::vector<std::string> a;
        for (std::string word; words >> word;) a.push_back(word);
        if (a.empty()) continue;
        const std::string& h = a[0];
        auto need = [&](std::size_t n) {
            if (a.size() != n) bad(line, "use: " + h + " takes " + std::to_string(n - 1) + " values");
        };
        if (h == "size") {
            need(3);
            // The new raster is filled with whatever ground is current at this point.
            w.plan_.reset(0, 0, std::stoi(a[1]), std::stoi(a[2]));
            std::fill(w.plan_.pixels.begin(), w.plan_.pixels.end(), w.ground_);
        } else if (h == "ground") {
            need(2);
            const Colour old = w.ground_;
            w.ground_ = colourOf(a[1], line);
            // Repaints every pixel exactly equal to the old ground, including any rect drawn in
            // that colour.
            std::replace(w.plan_.pixels.begin(), w.plan_.pixels.end(), old, w.ground_);
        } else if (h == "start") {
            need(2);
            w.start_ = pointOf(a[1], line);
        } else if (h == "rect") {
            need(3);
            const std::vector<int> r = numbers(a[1], line);
            if (r.size() != 4) bad(line, "not a rectangle L,T,R,B: " + a[1]);
            const Colour c = colourOf(a[2], line);
            for (int y = r[1]; y < r[3]; ++y)
                for (int x = r[0]; x < r[2]; ++x) put(x, y, c);
        } else if (h == "picture") {
            need(3);
            const std::optional<platform::Frame> pic = pictures.get(a[1]);
            if (!pic) bad(line, "no picture " + a[1]);
            const Point at = pointOf(a[2], line);
            // Wildcard pixels are skipped, so the plan keeps what lay beneath them; every other
            // pixel's colour joins matter_.
            bool wildcards = false;
            for (int y = 0; y < pic->height; ++y)
                for (int x = 0; x < pic->width; ++x) {
                    if (isWildcard(pic->at(x, y))) {
                        wildcards = true;
                        continue;
                    }
                    put(at.x + x, at.y + y, pic->at(x, y));
                    w.matter_.push_back(pic->at(x, y));
                }
            const Rect r{at.x, at.y, at.x + pic->width, at.y + pic->height};
            w.pictures_.push_back(r);
            // A stretch has no wildcards and at least 400 pixels, e.g. a 20 by 20 picture.
            if (!wildcards && pic->width * pic->height >= kStretchPixels) w.stretches_.push_back(r);
        } else if (h == "cross") {
            need(2);
            const Point c = pointOf(a[1], line);
            // A plus of five pixels: the centre plus one pixel on each side.
            for (int d = -1; d <= 1; ++d) {
                put(c.x + d, c.y, kCross);
                put(c.x, c.y + d, kCross);
            }
        } else if (h == "place") {
            // The reach is optional; without it, reach() falls back to kPlaceReach.
            if (a.size() != 3 && a.size() != 4) bad(line, "use: place NAME X,Y [REACH]");
            w.places_[a[1]] = pointOf(a[2], line);
            if (a.size() == 4) {
                const std::vector<int> r = numbers(a[3], line);
                if (r.size() != 1 || r[0] < 0) bad(line, "not a reach: " + a[3]);
                w.reaches_[a[1]] = r[0];
            }
        } else {
            bad(line, "unknown statement " + h);
        }
    }
    // A zero width means no size statement came (or a size of zero). The reported line is then the
    // last one read.
    if (w.plan_.width == 0) bad(line, "a world needs its size first");
    w.draw();
    return w;
}

void World::draw() {
    // The searched colours join the stamped ones; sorting and removing duplicates leaves each
    // colour once for the palette checks.
    matter_.insert(matter_.end(), std::begin(kSearched), std::end(kSearched));
    std::sort(matter_.begin(), matter_.end());
    matter_.erase(std::unique(matter_.begin(), matter_.end()), matter_.end());
    const Palette palette(matter_);
    shown_ = plan_;
    decoys_.assign(plan_.pixels.size(), false);
    worn_.assign(plan_.pixels.size(), false);
    // No decoy where a picture is looked for: around a stretch as far as its
    // own size (the 90 percent search accepts places overlapping it), a few
    // pixels around the others.
    std::vector<Rect> quiet;
    for (const Rect& r : pictures_) {
        const bool stretch = std::find(stretches_.begin(), stretches_.end(), r) != stretches_.end();
        // For a 20 by 20 stretch at 10,10 the quiet area runs from -10,-10 to 50,50.
        const int mx = stretch ? r.width() : 3;
        const int my = stretch ? r.height() : 3;
        quiet.push_back({r.left - mx, r.top - my, r.right + mx, r.bottom + my});
    }
    // Searches square rings of growing radius 1..10, so the nearest ring wins; within a ring the
    // scan is row by row from the top left, with kSearched order breaking ties.
    auto searchedNear = [this](Point p) -> std::optional<Colour> {
        for (int d = 1; d <= kDecoyReach; ++d)
            for (int y = p.y - d; y <= p.y + d; ++y)
                for (int x = p.x - d; x <= p.x + d; ++x) {
                    if (std::max(std::abs(x - p.x), std::abs(y - p.y)) != d || !inside({x, y})) continue;
                    for (const Colour s : kSearched)
                        if (near(plan_.at(x, y), s)) return s;
                }
        return std::nullopt;
    };
    for (int y = 0; y < plan_.height; ++y)
        for (int x = 0; x < plan_.width; ++x) {
            const Point p{x, y};
            const Colour planned = plan_.at(x, y);
            Colour& shown = shown_.at(x, y);
            shown = palette.vary(planned, p);
            const bool searched =
                std::any_of(std::begin(kSearched), std::end(kSearched), [planned](Colour s) { return near(planned, s); });
            // Only pixels planned far from every searched colour and not cyan can wear. It happens
            // inside a stretch, one in 40 by hash, and continue keeps a worn pixel from also
            // becoming a decoy.
            if (!searched && planned != kCross &&
                std::any_of(stretches_.begin(), stretches_.end(), [p](const Rect& r) { return within(r, p); }) &&
                placeHash(p.x, p.y, 300) % kWornEvery == 0) {
                shown = kOff[placeHash(p.x, p.y, 301) % 2];
                worn_[index(p)] = true;
                continue;
            }
            // Decoys go only on pixels planned exactly as ground, one in 48 by hash, outside every
            // quiet area, and only within 10 pixels of a searched colour.
            if (planned != ground_ || placeHash(p.x, p.y, 400) % kDecoyEvery != 0 ||
                std::any_of(quiet.begin(), quiet.end(), [p](const Rect& r) { return within(r, p); }))
                continue;
            const std::optional<Colour> route = searchedNear(p);
            if (!route) continue;
            if (const std::optional<Colour> d = palette.decoy(*route, p)) {
                shown = *d;
                decoys_[index(p)] = true;
            }
        }
}

// Points outside the raster read as ground, matching what at varies there.
Colour World::planned(Point p) const { return inside(p) ? plan_.at(p.x, p.y) : ground_; }

Colour World::at(Point p) const {
    if (inside(p)) return shown_.at(p.x, p.y);
    // Beyond the raster the ground is varied on the fly with the same hash, so it is textured and
    // repeatable there but never decoyed or worn.
    return Palette(matter_).vary(ground_, p);
}

// The bounds check comes first, so the flag vectors are never indexed outside the raster.
bool World::decoy(Point p) const { return inside(p) && decoys_[index(p)]; }
bool World::worn(Point p) const { return inside(p) && worn_[index(p)]; }

std::optional<Point> World::place(const std::string& name) const {
    const auto it = places_.find(name);
    if (it == places_.end()) return std::nullopt;
    return it->second;
}

int World::reach(const std::string& name) const {
    const auto it = reaches_.find(name);
    return it == reaches_.end() ? kPlaceReach : it->second;
}

// Goes by the plan, so varied pixels and decoys never change where a walk stops; anything outside
// the raster blocks, and paths never do.
bool World::blocked(Point p) const {
    if (!inside(p)) return true;
    const Colour c = planned(p);
    return c == kWall || c == kLandmarkWall || c == kRiver;
}

}  // namespace sim
