// The game's side of tiredness and resting (members of sim::Game).
#include <algorithm>

#include "sim/game.h"

namespace sim {

void Game::tire() {
    tiredness_.makeTired();
    event("is too tired");
    sayPicture("tootired");
}

bool Game::refuseWork() {
    if (!tiredness_.tired()) return false;
    event("too tired to work");
    sayPicture("tootired");
    return true;
}

void Game::restIn(const GameObject& bed) {
    event("rests in " + bed.name);
    schedule(bed.action_ms, [this] {
        tiredness_.rest();
        // Rested: the too-tired lines leave the chat.
        chatLines_.erase(std::remove(chatLines_.begin(), chatLines_.end(), "pic:tootired"), chatLines_.end());
        event("is rested");
        touch();
    });
}

}  // namespace sim
