// The program's start-up block: the command-line words, the splash screen, the
// permanent forms in their order, and the pause before the message loop.
#pragma once

#include <functional>
#include <string>

#include "services/commandwords.h"

namespace startup {

inline constexpr const char* kApplicationTitle = "Grindolet";
inline constexpr const char* kWelcomeText =
    "Welcome to the new version of the Grindolet! You can read the help file to get information on any new functions.";
inline constexpr int kPauseRun_ms = 500;
inline constexpr int kSplashHold_ms = 1800;

enum class CommandWord { None, Pause, NewVersion };

// Only the first argument counts, compared exactly (case matters).
CommandWord commandWord(int argc, const char* const* argv);

// The pause run of the self-update: sleeps, touching no display.
void pauseRun();

// Sets the application title and the help file name.
void setApplicationSettings();

// After a self-update: removes the update script beside the program, then
// greets the user and waits for the message to be closed.
void greetNewVersion();

// Creates the permanent forms in their order, each into its global variable.
// created is told each global's name once it is set. A form whose creation
// throws goes to the crash reporter; creation then goes on with the next one.
void createPermanentForms(const std::function<void(const std::string&)>& created = {});

// Frees the permanent forms, last created first, and clears their globals.
void destroyPermanentForms();

// The whole normal start up to the message loop: title, splash, the new-version
// greeting, the forms, the pause, the splash freed. The main window is shown.
// False when the main window could not be created.
bool startNormalRun(CommandWord word);

// From now on SIGTERM, SIGINT and SIGHUP close the main window as the user's
// close does: what the program holds down is let go and the settings are saved.
void closeOnEndSignals();

// The whole normal run from the end signals caught to their release: the
// start, looping() (when given) just before the message loop, the loop, the
// forms freed and the private settings copies removed. Returns the exit code.
int runNormally(CommandWord word, const std::function<void()>& looping = {});

}  // namespace startup
