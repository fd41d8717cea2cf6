// Tiredness and beds in the simulated game: after some work the character is
// too tired to go on, which the game says in the chat ("tootired" picture),
// and refuses more work until the character rests in a bed, which clears the
// message. The room with the bed is made of objects shown only near a named
// place of the minimap world ("where NAME").
#pragma once

namespace sim {

class Tiredness {
public:
    // Results of work before the character is too tired; 0: never.
    void setLimit(int results) { limit_ = results; }
    bool tired() const { return tired_; }
    void makeTired() { tired_ = true; }
    // One result of work; true when it has just left the character too tired.
    bool worked() {
        if (tired_ || limit_ <= 0 || ++worked_ < limit_) return false;
        tired_ = true;
        return true;
    }
    void rest() {
        tired_ = false;
        worked_ = 0;
    }

private:
    int limit_ = 0;
    int worked_ = 0;
    bool tired_ = false;
};

// How near (in world pixels, either way) the player must stand to a named
// place for the things there to show in the game view.
inline constexpr int kPlaceReach = 16;

}  // namespace sim
