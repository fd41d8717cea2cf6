#include "sim/minimap.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "sim/bedroom.h"

namespace sim {

using platform::Colour;
using platform::Point;

namespace {

[[noreturn]] void bad(int line, const std::string& why) {
    throw std::invalid_argument("world line " + std::to_string(line) + ": " + why);
}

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

}  // namespace

World World::parse(const std::string& text, const PictureBook& pictures) {
    World w;
    std::stringstream in(text);
    std::string raw;
    int line = 0;
    auto put = [&w](int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < w.raster_.width && y < w.raster_.height) w.raster_.at(x, y) = c;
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
            w.raster_.reset(0, 0, std::stoi(a[1]), std::stoi(a[2]));
            std::fill(w.raster_.pixels.begin(), w.raster_.pixels.end(), w.ground_);
        } else if (h == "ground") {
            need(2);
            const Colour old = w.ground_;
            w.ground_ = colourOf(a[1], line);
            std::replace(w.raster_.pixels.begin(), w.raster_.pixels.end(), old, w.ground_);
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
            for (int y = 0; y < pic->height; ++y)
                for (int x = 0; x < pic->width; ++x)
                    if (!isWildcard(pic->at(x, y))) put(at.x + x, at.y + y, pic->at(x, y));
        } else if (h == "cross") {
            need(2);
            const Point c = pointOf(a[1], line);
            for (int d = -1; d <= 1; ++d) {
                put(c.x + d, c.y, kCross);
                put(c.x, c.y + d, kCross);
            }
        } else if (h == "place") {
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
    if (w.raster_.width == 0) bad(line, "a world needs its size first");
    return w;
}

Colour World::at(Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= raster_.width || p.y >= raster_.height) return ground_;
    return raster_.at(p.x, p.y);
}

std::optional<Point> World::place(const std::string& name) const {
    const auto it = places_.find(name);
    if (it == places_.end()) return std::nullopt;
    return it->second;
}

int World::reach(const std::string& name) const {
    const auto it = reaches_.find(name);
    return it == reaches_.end() ? kPlaceReach : it->second;
}

bool World::blocked(Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= raster_.width || p.y >= raster_.height) return true;
    const Colour c = at(p);
    return c == kWall || c == kLandmarkWall || c == kRiver;
}

}  // namespace sim
