// The minimap worlds as the game shows them: never in the searched colours
// themselves, every pixel within the search's reach exactly where its plan is,
// decoys just out of reach, and the landmark pictures found by the search each
// is meant for, and only by it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "screen/searchimage.h"
#include "sim/minimap.h"
#include "sim/picturebook.h"

namespace {

using platform::Colour;
using platform::Point;
using sim::World;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Stamp {
    std::string name;
    Point at;
};

// The picture statements of a map, as its file writes them.
std::vector<Stamp> stampsOf(const std::string& text) {
    std::vector<Stamp> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::stringstream words(line.substr(0, line.find('#')));
        std::string head, name, at;
        if (!(words >> head >> name >> at) || head != "picture") continue;
        const auto comma = at.find(',');
        out.push_back({name, {std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1))}});
    }
    return out;
}

class MinimapWorlds : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.loadFolder(sim::PictureBook::defaultFolder()));
        text = readFile(std::filesystem::path(GRINDOLET_SIM_MAPS) / (GetParam() + ".map"));
        world.emplace(World::parse(text, book));
    }
    sim::PictureBook book;
    std::string text;
    std::optional<World> world;
};

TEST_P(MinimapWorlds, ShowEveryPixelNearItsPlanInTheSearchesReachAndDecoysJustOutside) {
    const World& w = *world;
    int decoys = 0;
    std::set<Colour> ground;
    for (int y = -20; y < w.height() + 20; ++y)
        for (int x = -20; x < w.width() + 20; ++x) {
            const Point p{x, y};
            const Colour shown = w.at(p);
            const Colour planned = w.planned(p);
            if (planned == World::kCross) {
                EXPECT_EQ(shown, World::kCross) << x << "," << y;
                continue;
            }
            if (!w.blocked(p) && w.planned(p) == w.planned({-1, -1})) ground.insert(shown);
            for (const Colour s : World::kSearched) {
                ASSERT_NE(shown, s) << x << "," << y;
                if (w.decoy(p)) {
                    ASSERT_FALSE(World::near(shown, s)) << x << "," << y;
                } else if (!w.worn(p)) {
                    ASSERT_EQ(World::near(shown, s), World::near(planned, s)) << x << "," << y;
                }
            }
            if (w.decoy(p)) {
                ++decoys;
                bool nearlyOne = false;
                for (const Colour s : World::kSearched) nearlyOne = nearlyOne || World::near(shown, s, 10);
                EXPECT_TRUE(nearlyOne) << x << "," << y;
            } else {
                ASSERT_EQ(World::near(shown, planned), !w.worn(p)) << x << "," << y;
            }
        }
    EXPECT_GT(decoys, 20);
    EXPECT_GT(ground.size(), 100u);  // textured, inside the map and beyond it
}

// A picture without wildcards of 400 pixels or more is found at 90 percent
// only; every other is found whole.
TEST_P(MinimapWorlds, ShowTheirPicturesToTheSearchMeantForThem) {
    for (const Stamp& s : stampsOf(text)) {
        const platform::Frame pic = *book.get(s.name);
        Picture shown;
        setupbitmap(shown, pic.width, pic.height);
        bool wildcards = false;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                shown.at(x, y) = world->at({s.at.x + x, s.at.y + y});
                wildcards = wildcards || sim::isWildcard(pic.at(x, y));
            }
        const bool stretch = !wildcards && pic.width * pic.height >= 400;
        EXPECT_TRUE(bitmapsmatchpercent(shown, pic, 90)) << s.name;
        EXPECT_EQ(bitmapsmatch(shown, pic), !stretch) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MinimapWorlds,
                         ::testing::Values("barbvillage", "falador", "falador_near", "karamja", "portsarim",
                                           "rimmington", "road_north", "road_south", "sevarrock", "swvarrock"));

}  // namespace
