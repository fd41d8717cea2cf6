// The world the simulated game's minimap shows: a raster of the surroundings
// (ground, walls, paths, river, bank floor, landmarks, object crosses) in which
// the player stands and walks. A world is data: a small text file per site.
//
//   size W H                  the raster (world pixels)
//   ground R,G,B              everything not drawn otherwise
//   start X,Y                 where the player stands at first
//   rect L,T,R,B COLOUR       a filled rectangle, right and bottom exclusive
//   picture NAME X,Y          a picture of the simulator's own copy (wildcards left out)
//   cross X,Y                 a cyan object cross centred there
//   place NAME X,Y [REACH]    a named place (a room, the furnace: things "where NAME" show within
//                             REACH pixels of it either way; 16 when not given)
//
// COLOUR is R,G,B or one of wall, path, river, bank, grey, brown.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/types.h"
#include "sim/picturebook.h"

namespace sim {

class World {
public:
    static constexpr platform::Colour kWall = platform::rgb(104, 100, 104);
    static constexpr platform::Colour kLandmarkWall = platform::rgb(96, 103, 96);
    static constexpr platform::Colour kPath = platform::rgb(72, 68, 72);
    static constexpr platform::Colour kRiver = platform::rgb(40, 68, 128);
    static constexpr platform::Colour kBankFloor = platform::rgb(112, 8, 24);
    static constexpr platform::Colour kCross = platform::rgb(0, 255, 255);

    // Reads a world from its text; throws std::invalid_argument with the line.
    static World parse(const std::string& text, const PictureBook& pictures);

    platform::Colour at(platform::Point p) const;
    // Walls, landmark walls and the river stop a walk.
    bool blocked(platform::Point p) const;
    bool onBank(platform::Point p) const { return at(p) == kBankFloor; }
    platform::Point start() const { return start_; }
    std::optional<platform::Point> place(const std::string& name) const;
    const std::map<std::string, platform::Point>& places() const { return places_; }
    // How near the player must stand to the place for the things there to show.
    int reach(const std::string& name) const;
    int width() const { return raster_.width; }
    int height() const { return raster_.height; }

private:
    platform::Frame raster_;
    platform::Colour ground_ = platform::rgb(15, 72, 0);
    platform::Point start_{};
    std::map<std::string, platform::Point> places_;
    std::map<std::string, int> reaches_;  // the places whose reach is not kPlaceReach
};

}  // namespace sim
