// Loading and saving the user's options. The controls themselves are the live
// copy: this fills them once, when the main window first appears, and
// collects them again when it closes, so nothing in between touches the file.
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

// Whether the stored values exist at all: false only on the very first run
// (no file, or a sound one without the program's group). A file that is
// damaged or cannot be read is no first run; loadsetup agrees.
bool settingskeyexists();

// Reads every stored value into its control or variable; a missing value
// leaves its control as it is. Without any stored values it writes the whole
// set from the present state instead. Lines of the file that cannot be read
// are skipped (the file as it was is kept beside it first); a file that
// cannot be read at all, or is far too large, leaves the defaults. Whatever
// the user has to know is told in one message.
void loadsetup();
// Writes every value from the present state of the controls and variables,
// into a new file that then replaces the old one; other values of the file
// stay. Controls of a form that does not exist (yet) are left out, as is a
// text that cannot be sealed (its stored value stays). A file that could not
// be read at start is left as it is. Whatever fails is told in one message.
void savesetup();

// The stored form of a user name or password: empty text stays empty, any
// other is sealed (a byte array); an unusable key stores nothing (null).
QVariant scramblelogin(const std::string& text);
// Back from any of the three stored forms; sealed data that cannot be opened
// (another user's, damaged, the key not readable) reads as empty. Loading
// keeps such a value stored as it is until the user types a new one.
std::string unscramblelogin(const QVariant& stored);
// The older scrambled form, for tests of reading it.
std::string oldscramble(const std::string& text);

// The value names in the order loadsetup reads them, and in the order
// savesetup writes them.
std::vector<std::string> readOrder();
std::vector<std::string> writeOrder();

// ---- the online services' addresses and account ----
// The group of the configuration file that holds them. The program reads
// them at start and never writes them, except that an FTP password put into
// the file in the clear is stored sealed (as the ReLogon password) by the next
// savesetup; while it cannot be sealed it stays in the clear and each save
// tells the user.
inline constexpr const char* kServicesGroup = "Services";
// The keys, in the group: SiteListAddress, WebSite, FtpHost, FtpUser,
// FtpPassword, NewsletterMailbox, DnsServer.
std::vector<std::string> serviceKeys();
// Reads the keys into the program's settings; a key that is missing or empty
// gives the built-in value. A sealed FTP password that cannot be opened reads
// as empty, stays stored as it is, and the user is told.
void loadservicesettings();

}  // namespace storedsettings
