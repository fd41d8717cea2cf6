// Scenario entries for the task engine: pressing Start in a mode and the main
// window's options that a task reads.
#pragma once

namespace sim {
class ActionRegistry;
}

namespace road {

// "do start MODE", "do position", "do origin" (notes the game origin),
// "do show" (shows the main window, as the start-up does).
void registerTaskActions(sim::ActionRegistry& actions);
// "setting delay N", "setting numofrocks N", "setting usebankrun on|off",
// "setting stepclicks MODE" (a stand-in for a mode's own step: it clicks the
// current target).
void registerTaskSettings(sim::ActionRegistry& settings);

}  // namespace road
