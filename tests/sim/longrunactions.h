// Scenario entries for the features that keep a task going and the main
// window's small helpers beside it: ReLogon, the minute timer, AutoSell,
// AutoCustom and Superclick.
#pragma once

namespace sim {

class ActionRegistry;

// "do autosell" (Start AutoSelling; runs until it stops), "do saythanks",
// "do advert" (the give-away lines), "do customrecord", "do customplay"
// (run until F12), "do customdelete ROW", "do customclear", "do customlist"
// (notes the recorded steps), "do minutetimertrain" (the search modes'
// minute-timer action once), "do relogon" (the ReLogon check once; notes its
// result), and "do autosellcolour", "do autosellmessage" as the settings below.
void registerLongRunActions(ActionRegistry& actions);
// "setting relogon on|off", "username TEXT", "password TEXT", "member on|off",
// "relogonserver free|pay", "relogontrackbar SECONDS", "minutetimer on|off",
// "minutetrackbar SECONDS", "autorotate on|off" (fighting),
// "woodautorotate on|off", "mode N" (the mode list, as the user picks it),
// "autoselldelay SECONDS", "autosellcolour INDEX" (the colour tree's node by its
// absolute index; -1 none), "autosellmessage LINE..." (the memo's lines),
// "superclick on|off".
void registerLongRunSettings(ActionRegistry& settings);

}  // namespace sim
