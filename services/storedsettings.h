// The program's stored options: named values in the per-user configuration
// file, read into the controls of the main window and of the permanent set-up
// forms at the main window's first paint and written back from them when it
// closes. What the user changes meanwhile lives only in the controls.
//
// The ReLogon user name and password are stored sealed with the user's data
// protection key (platform/dataprotection.h), never in the clear; the two
// older forms (plain text, and "!" followed by every character exclusive-ored
// with kOldScrambleKey) are still read and are written back sealed.
#pragma once

#include <QVariant>
#include <string>
#include <vector>

namespace storedsettings {

// The group of the configuration file that holds the values.
inline constexpr const char* kGroup = "Grindolet";
inline constexpr char16_t kOldScrambleKey = 0x5A;

// The configuration file: the user's configuration folder,
// "Grindolet/Grindolet.conf", unless tests point it elsewhere (empty: the default).
std::string settingsFile();
void setSettingsFile(const std::string& path);

// Whether the stored values exist at all (false on the very first run).
bool settingskeyexists();

// Reads every stored value into its control or variable; a missing value
// leaves its control as it is. Without any stored values it writes the whole
// set from the present state instead.
void loadsetup();
// Writes every value from the present state of the controls and variables.
// Controls of a form that does not exist (yet) are left out.
void savesetup();

// The stored form of a user name or password: empty text stays empty, any
// other is sealed (a byte array); an unusable key stores nothing (null).
QVariant scramblelogin(const std::string& text);
// Back from any of the three stored forms; sealed data that cannot be opened
// (another user's, damaged) reads as empty.
std::string unscramblelogin(const QVariant& stored);
// The older scrambled form, for tests of reading it.
std::string oldscramble(const std::string& text);

// The value names in the order loadsetup reads them, and in the order
// savesetup writes them.
std::vector<std::string> readOrder();
std::vector<std::string> writeOrder();

}  // namespace storedsettings
