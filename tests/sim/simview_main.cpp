// Shows a small mining scene of the simulated game in a real window, on the
// real clock, so that the program can be tried by hand on an X display:
//   grindolet-simview [X Y]     (the game view's screen origin, default 600 120)
#include <QApplication>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "sim/game.h"
#include "sim/qthost.h"
#include "sim/virtualhost.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::install(platform::makeDefault());
    const platform::Point origin{argc > 2 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 120};

    sim::Game game;
    sim::GameObject rock;
    rock.name = "rock";
    rock.kind = "rock";
    rock.behaviour = sim::Behaviour::Gather;
    rock.area = {240, 150, 262, 166};
    rock.colour = platform::rgb(96, 80, 60);
    rock.hover = {"text:Mine Rock"};
    rock.gives = "tin";
    rock.action_ms = 1500;
    game.addObject(rock);
    game.say("Welcome to the game");
    game.setHoverDelay(150);

    sim::QtHost host(game, origin, sim::kGameTitles[0]);
    host.window().show();
    return app.exec();
}
