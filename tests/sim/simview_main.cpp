// Shows a small mining scene of the simulated game in a real window, on the
// real clock, so that the program can be tried by hand on an X display:
//   grindolet-simview [X Y [MAP [BED]]]   (the game view's screen origin, default 600 120;
//                                          MAP: a minimap world file, tests/sim/maps/NAME.map;
//                                          one with a furnace place adds the furnace and
//                                          ore in the bank, for the smelting mode;
//                                          BED: R,G,B of the beds in its bed rooms, default 150,4,4)
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "sim/game.h"
#include "sim/qthost.h"
#include "sim/simviewscene.h"
#include "sim/virtualhost.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::install(platform::makeDefault());
    const platform::Point origin{argc > 2 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 120};

    sim::PictureBook pictures;
    pictures.loadFolder(sim::PictureBook::defaultFolder());
    sim::Game game(pictures);
    auto figure = [](const char* name, sim::Behaviour behaviour, platform::Rect area, platform::Colour colour,
                     const char* hover) {
        sim::GameObject o;
        o.name = o.kind = name;
        o.behaviour = behaviour;
        o.area = area;
        o.colour = colour;
        o.hover = {hover};
        return o;
    };
    sim::buildSimviewScene(game);
    if (argc > 3) {
        std::ifstream in(argv[3], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            game.setWorldText(text.str());
        } catch (const std::invalid_argument& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        game.object("rock")->where = "start";
        sim::GameObject banker =
            figure("banker", sim::Behaviour::Banker, {150, 110, 162, 136}, platform::rgb(0, 0, 0), "banker");
        banker.where = "bank";
        game.addObject(banker);
        // A map with a furnace place (Falador) gets the furnace there and ore in the bank.
        if (game.world()->place("furnace")) {
            sim::GameObject furnace = figure("furnace", sim::Behaviour::Smelt, {281, 228, 307, 250},
                                             platform::rgb(60, 56, 52), "imgSmelt");
            furnace.takes = "copper+tin";
            furnace.gives = "bronze";
            furnace.action_ms = 1200;
            furnace.where = "furnace";
            game.addObject(furnace);
            game.setBanked("tin", 40);
            game.setBanked("copper", 40);
        }
        // A room with a bed at every bed room of the map; five ores tire the character.
        int r = 150, g = 4, b = 4;
        if (argc > 4 && std::sscanf(argv[4], "%d,%d,%d", &r, &g, &b) != 3) {
            std::cerr << "BED is R,G,B\n";
            return 1;
        }
        for (const auto& [place, at] : game.world()->places()) {
            if (!place.ends_with("bedroom")) continue;
            sim::GameObject floor = figure("floor", sim::Behaviour::None, {30, 50, 310, 250}, platform::rgb(110, 80, 50), "");
            floor.name = place + "-floor";
            floor.hover.clear();
            floor.where = place;
            game.addObject(floor);
            sim::GameObject bed = figure("bed", sim::Behaviour::Rest, {140, 120, 200, 150}, platform::rgb(r, g, b), "rest");
            bed.name = place + "-bed";
            bed.hoverAt = {30, 4};
            bed.action_ms = 3000;
            bed.where = place;
            game.addObject(bed);
        }
        game.setTiredAfter(5);
    }

    sim::QtHost host(game, origin, sim::kGameTitles[0]);
    host.window().show();
    return app.exec();
}
