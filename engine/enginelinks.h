// What the main window's module reaches outside itself: the other permanent
// forms (read as plain form state when used, since the forms are created after
// the main window) and the features whose code lives in the layers above the
// engine. The program's start-up wiring (services/wiring.h) sets every link
// before the first form is created. Unset, a form option reads as switched
// off, a form as absent and a feature as doing nothing, so a test can run the
// engine with just the pieces it needs.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/types.h"

class QDialog;
class QWidget;
struct TImage;

// What a mode's step tells the task loop.
enum class StepEnd {
    Done,  // the step is over; the loop goes on with its own tests
    End,   // the step ended the whole chain (stop, pause, task finished)
};

inline constexpr int kModeCount = 16;

// The bone collector form's options; without the form, using bones in a fight
// is off and bones are buried every 5 (the form's own start value).
struct BoneOptions {
    bool attackbone = false;
    bool underplayer = false;
    bool searchscreen = false;
    int bonetrack = 5;
};

struct EngineLinks {
    // ---- advanced settings form `Settings` ----
    std::function<bool()> showlog;            // "Show Log Window"
    std::function<bool()> infodownloadcheck;  // "No InfoDownload"
    std::function<bool()> relogonmultirock;
    // Its template pictures by component name ("fish", "bonetext", "bonepic",
    // "topleftofrunescape", "xptopleft", "rocks", "treetext"): null when the
    // form has no such picture, nothing while the form does not exist. Unset
    // or answering nothing, the engine uses its own copies.
    std::function<std::optional<TImage*>(const std::string& name)> settingsimage;

    // ---- bank run form `bankrun` ----
    std::function<bool()> usebankrun;

    // ---- StayThere set-up form `Staytheresetup` ----
    std::function<bool()> staytherecheck;     // "Use StayThere~"
    std::function<bool()> staythereadvanced;  // "Use StayThere+"
    std::function<bool()> spiralcheck;        // "Spiral" (else the row-by-row pattern)
    std::function<bool()> turbomode;          // "Turbo Mode"
    std::function<std::string()> failmax;     // the fail limit's text (0 = never warn)

    // ---- positioning window `runepos` ----
    // The window's left and top edge on the screen. Unset: (0, 0), its
    // starting place, so positioning counts as needed.
    std::function<platform::Point()> positionwindowplace;
    // Shows the window modally; once the user closed it, answers the screen
    // position of its client area's top-left corner.
    std::function<platform::Point()> positionwindowmodal;

    // ---- other forms the main window opens ----
    std::function<void()> showautocraft;  // crafting queue `AutoCraft`
    std::function<void()> showautosmith;  // smithing queue `autosmithform`
    std::function<void()> showstats;      // stat ranking `stats`
    std::function<void()> showscreenshotform;  // screenshot tool bar `screenshotform`
    // A new screenshot viewer on the tool bar's folder.
    std::function<void()> showscreenviewer;
    // First run: creates the sign-up form `Serialgen` and shows it. Unset, the
    // main window stays shown (there is nothing else to show).
    std::function<void()> showsignup;

    // ---- the stored settings ----
    std::function<bool()> settingskeyexists;  // unset: the key exists
    std::function<void()> loadsetup;
    std::function<void()> savesetup;

    // ---- help and the advert text ----
    std::function<void()> writehelpfiles;  // writes the help pages beside the program
    std::function<void()> advertrefresh;   // the advert memo's double-click

    // ---- the fighting options ----
    // The custom training area window, or null when there is none; the main
    // window places it, shows it modally and reads its place back.
    std::function<QDialog*()> trainareawindow;
    std::function<void()> showbonecollector;  // bone collector settings `bonecollector`
    // The bone collector form's options; unset, its start values.
    std::function<BoneOptions()> boneoptions;
    // Shows the custom colour form modally; it writes colourtest.grabbedcolour.
    std::function<void()> customcolourmodal;

    // ---- what the mode steps reach outside the main window ----
    // The bank run form `bankrun`: its choices, its checks and its pictures
    // ("imgTuna", "imgDrop"; null when absent).
    std::function<bool()> usebedrun;      // "Use Bed Run"
    std::function<bool()> droprubbish;    // "Drop rubbish fish"
    std::function<bool()> inventoryfull;  // an item lies in the last inventory slot
    std::function<bool()> istootired;     // the game says the character is too tired
    std::function<TImage*(const std::string& name)> bankrunimage;
    // The walking runs; unset, a run does nothing.
    std::function<void()> dobankrun;
    std::function<void()> dobedrun;
    std::function<void()> dosmeltrun;
    // The inventory-full alarm of the advanced settings form, played to its end.
    std::function<void()> playinventoryalarm;
    // The StayThere set-up form's grid spacing and search range, which the
    // corrections read and the stealing step changes for its own correction
    // and puts back. Unset, they read as the form's initial 3 and 40.
    std::function<int()> spacing;
    std::function<void(int)> setspacing;
    std::function<int()> staythererange;
    std::function<void(int)> setstaythererange;

    // ---- the stat reader ----
    // The machine identity that heads a stat record. Unset: an empty line.
    std::function<std::string()> getdriveserial;
    // The stat upload form, which the reader fills (its edits carry the row
    // numbers as their "Tag") and shows; null when there is none.
    std::function<QWidget*()> statuploadform;
    // The diagnostic mode's button: fetches the stat ranking into stats.tmp.
    std::function<void()> fetchstatranking;
};

inline EngineLinks links;

// Replacements that tests put in place of the engine's own work, so that a
// test can count the calls or script a mode's step. The program sets none.
struct EngineStandIns {
    // The ReLogon check, the minute timer's recording and its action.
    std::function<bool()> autologonscript;
    std::function<void()> recordminutetimer;
    std::function<void()> dominuteminder;
    // The minute timer's action of the search modes.
    std::function<void()> dominutetimertrain;
    // The mode steps by mode index: a step set here replaces the mode's own
    // (modes without a step of their own do nothing unset).
    std::array<std::function<StepEnd()>, kModeCount> modesteps;
};

inline EngineStandIns standins;
