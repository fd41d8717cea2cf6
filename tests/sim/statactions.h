// Scenario entries for the stat reader: "do poststats" presses "Post your
// stats", "do statsrecord" notes the record, the upload form's fields and the
// stat box's state, and "setting machineid TEXT" gives the machine identity.
#pragma once

namespace sim {

class ActionRegistry;

void registerStatActions(ActionRegistry& actions);
void registerStatSettings(ActionRegistry& settings);

}  // namespace sim
