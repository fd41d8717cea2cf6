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
//
// The file gives each pixel its colour in the world's plan; the minimap shows
// it as the game would, never quite in the plan's colour: every pixel is moved
// by up to 8 per channel (a hash of its place, so a run repeats), keeping each
// pixel inside or outside the 8-per-channel reach of the colours the walks look
// for (wall, path and its default, river, bank floor) as its planned colour is,
// and never exactly on one of them. Ground is textured the same way. Near the
// walls, paths, river and bank floor lie decoys: single pixels of nearly their
// colour, 9 or 10 off in one channel, so a search that allows more than 8 or
// wants the exact colour is drawn away. A picture without wildcards of 400
// pixels or more is a stretch of ground the walks find by 90 percent: about
// one pixel in 40 of it is shown plainly off. Crosses stay exactly cyan.
//
// Walking (Game::walkStep) and the bank floor go by the plan: walls, landmark
// walls and the river stop a walk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/picturebook.h"

namespace sim {

class World {
public:
    static constexpr platform::Colour kWall = platform::rgb(104, 100, 104);
    static constexpr platform::Colour kLandmarkWall = platform::rgb(96, 103, 96);
    static constexpr platform::Colour kPath = platform::rgb(72, 68, 72);
    static constexpr platform::Colour kPathDefault = platform::rgb(64, 64, 64);
    static constexpr platform::Colour kRiver = platform::rgb(40, 68, 128);
    static constexpr platform::Colour kBankFloor = platform::rgb(112, 8, 24);
    static constexpr platform::Colour kCross = platform::rgb(0, 255, 255);
    // The colours the walks search for, and how far from one a pixel still counts.
    static constexpr platform::Colour kSearched[] = {kWall, kPath, kPathDefault, kRiver, kBankFloor};
    static constexpr int kTolerance = 8;
    // Every channel of a within tolerance of b's.
    static bool near(platform::Colour a, platform::Colour b, int tolerance = kTolerance);

    // Reads a world from its text; throws std::invalid_argument with the line.
    static World parse(const std::string& text, const PictureBook& pictures);

    // What the minimap shows at p (textured ground outside the raster).
    platform::Colour at(platform::Point p) const;
    // The colour the file gave p (the ground colour outside the raster).
    platform::Colour planned(platform::Point p) const;
    // Where a decoy lies, and where a stretch of ground shows a pixel plainly off.
    bool decoy(platform::Point p) const;
    bool worn(platform::Point p) const;
    // Walls, landmark walls and the river stop a walk.
    bool blocked(platform::Point p) const;
    bool onBank(platform::Point p) const { return planned(p) == kBankFloor; }
    platform::Point start() const { return start_; }
    std::optional<platform::Point> place(const std::string& name) const;
    const std::map<std::string, platform::Point>& places() const { return places_; }
    // How near the player must stand to the place for the things there to show.
    int reach(const std::string& name) const;
    int width() const { return plan_.width; }
    int height() const { return plan_.height; }

private:
    void draw();
    std::size_t index(platform::Point p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(plan_.width) + static_cast<std::size_t>(p.x);
    }
    bool inside(platform::Point p) const { return p.x >= 0 && p.y >= 0 && p.x < plan_.width && p.y < plan_.height; }

    platform::Frame plan_;
    platform::Frame shown_;
    std::vector<platform::Rect> pictures_;  // where pictures lie (right and bottom exclusive)
    std::vector<platform::Rect> stretches_;  // the pictures shown worn
    std::vector<bool> decoys_;
    std::vector<bool> worn_;
    // The colours whose reach every shown pixel keeps as planned: the searched
    // ones and those of the pictures stamped.
    std::vector<platform::Colour> matter_;
    platform::Colour ground_ = platform::rgb(15, 72, 0);
    platform::Point start_{};
    std::map<std::string, platform::Point> places_;
    std::map<std::string, int> reaches_;  // the places whose reach is not kPlaceReach
};

}  // namespace sim
