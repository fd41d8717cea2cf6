// The main window's menu bar and small buttons: the other forms, the web
// pages and contact address of the maker's site, the help topics, the reset of
// settings to their defaults, the advert text and its refresh, and the
// download and start of the companion program.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class TRune;

namespace menus {

// ---- settings of the program ----
// Built-in addresses used when the site-address list cannot be loaded: the
// product web site is the setting ProductWebsite (services/routines.h), the
// forum is "/forum/" on the web site's host, and the contact address is its own.
std::string fallbackForum();
inline std::string FallbackContactMail = "grindolet@example.net";
// The Ed25519 public key (64 hexadecimal digits) that a downloaded companion
// program's detached signature must verify against before it is started. The
// signature is fetched from the program's address with ".sig" appended (64 bytes).
inline constexpr const char* kCompanionPublicKey = "d8a9cc55e0b8d164081e31ba588cd88ee1a92af6286232aef67608da2bdef2de";

// The companion program beside this one (found whatever the case of its name)
// and the name a download gets.
inline constexpr const char* kCompanionProgram = "tomevault";
inline constexpr const char* kCompanionDownloadName = "Tomevault";
inline constexpr const char* kAdvertFile = "advert.inf";
// The advert box shows at most this many bytes of text (UTF-8), wherever the
// text comes from: a few lines of news never come near it, and a longer one
// would hold the window for seconds.
inline constexpr qsizetype kAdvertLimit = 64 * 1024;

inline constexpr const char* kResetQuestion =
    "Are you sure that you want to reset all of the settings to their default values?";
inline constexpr const char* kCompanionQuestion = "The Grindolet can't find Tomevault, do you want to download it now?";
inline constexpr const char* kDownloadFailed = "Download failed! Please try again later.";
// After No to the download: there is nothing to start, and the user is told so
// (followed by the folder the program was looked for in).
inline constexpr const char* kCompanionNotStarted =
    "Tomevault was not started: it is not in the Grindolet's folder and was not downloaded. Click its picture "
    "again to download it. The folder:\n\n";
// A link the site-address list holds no usable address for.
inline constexpr const char* kNoAddressMessage = "The site's address list holds no usable address for this link.";

// Forms of other features that some entries open. An entry whose form is not
// linked is shown disabled.
struct FormLinks {
    std::function<void()> showupdatecenter;   // a new update centre, modal
    std::function<void()> shownewsletter;     // a new newsletter form, modal
};
inline FormLinks formlinks;

// Connects every menu entry and button of the main window handled here, and
// the main window's advert refresh.
void bindMainWindow(TRune& rune);
// Enables the entries whose forms exist.
void updateAvailability(TRune& rune);

// ---- the handlers ----
void Settings1Click();
void BankrunandBedrunsettings1Click();
void BoneCollectorSettings1Click();
void StayThereSettings1Click();
void Resetsettingstodefault1Click();
void RoadmapAutoWalk1Click();
void Help2Click();
void BasicMiningGuide1Click();
void FrequentlyAskedQuestions1Click();
void DiscussionForums1Click();
void GrindoletWebsite1Click();
void Checkforupdates1Click();
void Newslettersignupleave1Click();
void Emailme1Click();
void About1Click();
void Button9Click();      // help topic "AutoWoodCut"
void hlpShotreelClick();  // help topic "Shotreel"
void Button5Click();      // help topic "Stat_Ranking"
void AdMemoDblClick();    // the advert refresh
// Text for the advert box: the UTF-8 bytes cut to kAdvertLimit, never inside a character.
QString advertText(QByteArrayView utf8);
void tomevaultClick();
void TomevaultOnProgress(std::int64_t total, std::int64_t received);

// Opens an address taken from the site-address list: only http, https and
// mailto addresses are handed to the shell. False when it was not opened.
bool openAddress(const std::string& address);
// Whether a contact address is a plain mail address (no parameters).
bool plainMailAddress(const std::string& address);
// Whether a file carries a valid detached signature of the given public key
// (hexadecimal); the signature file holds the 64 signature bytes.
bool signatureValid(const std::string& fileName, const std::string& signatureFile, const std::string& publicKeyHex);

}  // namespace menus
