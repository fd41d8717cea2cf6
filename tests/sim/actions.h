// What a scenario can make the program do ("do NAME ARGS") and which of the
// program's settings it can set ("setting NAME ARGS"): two registries of named
// entries. Later work adds its own entries (for example "do start 0" to press
// Start in mining mode, or "setting Autologbox on") by writing a register
// function beside registerStandardActions and calling it from
// ActionRegistry::actions() / ActionRegistry::settings().
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

class TRune;

namespace platform {
class VirtualDesktop;
}

namespace sim {

class Game;
class Trace;

// Everything an action may touch.
struct ActionContext {
    platform::VirtualDesktop& desktop;
    Game& game;
    Trace& trace;
    TRune& rune;
    platform::Point origin;  // the game view's top-left on the screen
    // A point word of the scenario as a screen point: "X,Y" (game view),
    // "screen:X,Y", an object's name (its centre), "slot:N", "inventory-tab",
    // "stats-tab", "stats-list", "style:N", "logon-button", or "here" (0,0:
    // the primitives' "where the cursor is"). Throws on an unknown word.
    std::function<platform::Point(const std::string&)> point;
    void note(const std::string& text) const;
};

using Args = std::vector<std::string>;

struct ActionEntry {
    std::string usage;  // shown in errors, e.g. "mouseclick POINT"
    int minArgs = 0;
    int maxArgs = 0;
    std::function<void(ActionContext&, const Args&)> run;
};

class ActionRegistry {
public:
    void add(const std::string& name, ActionEntry entry) { entries_[name] = std::move(entry); }
    const ActionEntry* find(const std::string& name) const;
    std::vector<std::string> names() const;

    // The registries every scenario uses.
    static ActionRegistry& actions();
    static ActionRegistry& settings();

private:
    std::map<std::string, ActionEntry> entries_;
};

// The engine's primitives as actions, and the engine's module state as settings.
void registerStandardActions(ActionRegistry& actions);
void registerStandardSettings(ActionRegistry& settings);

// Helpers for entries.
int toInt(const std::string& word);  // throws std::invalid_argument
bool toBool(const std::string& word);  // on/off, yes/no, true/false, 1/0

}  // namespace sim
