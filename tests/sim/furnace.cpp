// The furnace: an ore picked in the inventory and used on the furnace melts,
// with one of each other ore it takes, into one bar a while later. `takes`
// names the ores ("copper+tin"), `gives` the bar.
#include <algorithm>
#include <sstream>

#include "sim/game.h"

namespace sim {

namespace {

std::vector<std::string> oresOf(const std::string& takes) {
    std::vector<std::string> ores;
    std::stringstream in(takes);
    for (std::string ore; std::getline(in, ore, '+');)
        if (!ore.empty()) ores.push_back(ore);
    return ores;
}

}  // namespace

void Game::smelt(GameObject& o) {
    const int usedSlot = selectedSlot_;
    const std::string used = usedSlot >= 0 ? slots_[usedSlot] : std::string();
    selectedSlot_ = -1;
    touch();
    const std::vector<std::string> ores = oresOf(o.takes);
    if (used.empty() || std::find(ores.begin(), ores.end(), used) == ores.end()) {
        event("nothing happens at " + o.name);
        return;
    }
    const std::string name = o.name;
    schedule(o.action_ms, [this, name, usedSlot, used, ores] {
        GameObject* g = object(name);
        if (g == nullptr || !g->present || g->exhausted) return;
        if (slots_[usedSlot] != used) return;  // the ore went elsewhere meanwhile
        // One of every other ore the bar needs, or nothing melts.
        std::vector<int> melted{usedSlot};
        for (const std::string& ore : ores) {
            if (ore == used) continue;
            int found = -1;
            for (int i = 0; i < kInventorySlots && found < 0; ++i)
                if (slots_[i] == ore && std::find(melted.begin(), melted.end(), i) == melted.end()) found = i;
            if (found < 0) {
                event("not enough ore at " + name);
                return;
            }
            melted.push_back(found);
        }
        // The bar takes the used ore's place, or goes to the end when the
        // inventory shifts (the highest slot goes first, so the others stay put).
        if (shifts_) {
            std::sort(melted.begin(), melted.end(), std::greater<>());
            for (int slot : melted) removeSlot(slot);
            addItem(g->gives);
        } else {
            for (std::size_t i = 1; i < melted.size(); ++i) removeSlot(melted[i]);
            putProduct(usedSlot, g->gives);
        }
        event("smelts " + g->gives);
        consume(*g);
    });
}

}  // namespace sim
