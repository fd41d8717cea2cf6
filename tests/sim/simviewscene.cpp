#include "sim/simviewscene.h"

#include "sim/pixelfont.h"

namespace sim {

void buildSimviewScene(Game& game) {
    GameObject rock;
    rock.name = rock.kind = "rock";
    rock.behaviour = Behaviour::Gather;
    rock.area = {240, 150, 262, 166};
    rock.colour = platform::rgb(96, 80, 60);
    // "Mine", then the "Rocks" picture starting at x 64 of the view, inside
    // the strip where the program reads a rock's hover text.
    constexpr int kRocksAt = 64;
    constexpr int kGap = 4;  // the game's space between the parts of a hover text
    rock.hover = {"text:Mine", "rocks"};
    rock.hoverAt = {kRocksAt - kGap - PixelFont::width("Mine"), 3};
    rock.gives = "tin";
    rock.action_ms = 1500;
    game.addObject(rock);
    game.say("Welcome to the game");
    game.setHoverDelay(150);
}

}  // namespace sim
