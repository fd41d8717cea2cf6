// The mining scene that grindolet-simview shows for trying the program by
// hand: one rock that gives tin, whose hover text the game writes as it
// writes every hover text ("Mine" and the picture of "Rocks" where the
// program looks for it).
#pragma once

#include "sim/game.h"

namespace sim {

// Adds the scene's rock (named "rock") to the game and sets its hover delay.
void buildSimviewScene(Game& game);

}  // namespace sim
