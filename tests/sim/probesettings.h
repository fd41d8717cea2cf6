// Scenario settings of the fighting options and the bone collector form, and
// the seed of the engine's random generator, for the search modes' scenarios.
#pragma once

namespace sim {

class ActionRegistry;

// "setting seed N", "setting attackmode assault|autoattack|none",
// "setting enemy N", "setting enemycolour R,G,B" (the grabbed custom colour),
// "setting style controlled|aggressive|accurate|defensive",
// "setting customarea L,T,R,B" (also checks "Use Custom Area"),
// "setting bonecollector [attackbone on|off] [underplayer on|off]
// [searchscreen on|off] [bonetrack N]" (creates the form when missing).
void registerProbeSettings(ActionRegistry& settings);

}  // namespace sim
