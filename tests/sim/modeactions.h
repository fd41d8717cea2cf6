// Scenario entries for the mode steps: the main window's options a step
// reads, stand-ins for the features a step hands over to (StayThere, the
// walking runs) that note their calls in the trace, and the two queue forms'
// Start as the smithing and crafting modes need it.
#pragma once

namespace sim {

class ActionRegistry;

// "do craftqueue ITEM..." (the crafting queue: each item added, then Start!),
// "do smithqueue ITEM..." (the smithing queue: each tree node added),
// "do smithremove N" (removes queue line N), "do smithstart" (the smithing
// queue's Start!: runs the loop until it ends),
// "do targets" (notes the target list).
void registerModeActions(ActionRegistry& actions);
// "setting speed N", "invfullcheck on|off", "invfullbar N", "clicktimes N",
// "fishdelay N", "fishtype net|lure|cage|harpoon|bait|left",
// the StayThere set-up form's "staythere off|colour|plus" (its two check
// boxes), "stayfields SPACING RANGE", "staypattern spiral|rows",
// "stayturbo on|off" and "failmax N",
// "walkruns note" (bank, bed and smelt run stand-ins that note their call),
// the bank run form's "usebedrun on|off" and "droprubbish on|off", and the
// advanced settings form's "alarm none|default|custom [FILE]".
void registerModeSettings(ActionRegistry& settings);

// The StayThere set-up form's spacing and range, as they stand now.
int stayspacing();
int stayrange();

}  // namespace sim
