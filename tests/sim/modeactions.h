// Scenario entries for the mode steps: the main window's options a step
// reads, stand-ins for the features a step hands over to (StayThere, the
// walking runs) that note their calls in the trace, and the two queue forms'
// Start as the smithing and crafting modes need it.
#pragma once

namespace sim {

class ActionRegistry;

// "do craftqueue X,Y..." (the crafting queue's Start! with these menu rows),
// "do smithqueue ROWS..." (one item per word, its menu rows "10,20,33"),
// "do smithstart" (the smithing queue's Start!: runs the loop until it ends),
// "do targets" (notes the target list).
void registerModeActions(ActionRegistry& actions);
// "setting speed N", "invfullcheck on|off", "invfullbar N", "clicktimes N",
// "fishdelay N", "fishtype net|lure|cage|harpoon|bait|left",
// "staythere off|colour|plus" (the set-up form's two check boxes),
// "stabilize ok|fail" and "stayplus ok|fail" (the two corrections, noted),
// "stayfields SPACING RANGE" (the set-up form's spacing and range),
// "walkruns note" (bank, bed and smelt run stand-ins that note their call),
// the bank run form's "usebedrun on|off" and "droprubbish on|off", and the
// advanced settings form's "alarm none|default|custom [FILE]".
void registerModeSettings(ActionRegistry& settings);

// The StayThere set-up fields bound by "stayfields", as they stand now.
int stayspacing();
int stayrange();

}  // namespace sim
