// The shared ground of everything that talks to the maker's site: one place
// that fetches the list of the site's addresses and current versions (once a
// run, so features agree on it), the one download path all of them use, this
// machine's identity, and comparing version texts.
//
// Everything here runs on the main thread; the downloads keep its messages
// flowing while they wait (see services/download.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/download.h"

// ---- downloads ----

// Binary download of address to fileName; a reply without a length fails.
// onProgress is called after every chunk with the total and the bytes so far.
// Returns true only for a complete file; a failure keeps any earlier file.
bool DownloadToFile(const std::string& address, const std::string& fileName,
                    const download::ProgressHandler& onProgress = {});
// The same in text mode: a reply without a length is accepted.
bool DownloadTextToFile(const std::string& address, const std::string& fileName);

// The whole content of a file; empty when it is missing or unreadable, and
// when the name holds anything but a regular file (never waits on a FIFO).
std::string readWholeFile(const std::string& fileName);

// ---- the site-address list ----

inline constexpr int kSiteAddressCount = 25;
inline constexpr const char* kSiteListHeader = "GRINDOLET WEBSITE ADDRESSES";
// The local file the list is downloaded into, in the program's folder.
inline constexpr const char* kSiteListFile = "addr.inf";

// Entries of the list by index.
enum SiteEntry : int {
    kSiteLatestVersion = 0,
    kSiteLatestCompanionVersion = 2,
    kSiteWebsite = 9,
    kSiteMiningGuide = 10,
    kSiteQuestions = 11,
    kSiteForum = 12,
    kSiteAdvert = 14,
    kSiteStatRanking = 15,
    kSiteContactMail = 17,
    kSiteProgramDownload = 19,
    kSiteCompanionDownload = 21,
};

struct TSiteGroup {
    std::string Name;
    std::int32_t Count = 0;
    std::vector<std::string> Lines;
};

// The file's contents. Lines missing at the end read as empty text, a count
// missing there as 0.
struct SiteAddressFile {
    bool headerOk = false;  // line 1 is exactly kSiteListHeader
    std::string baseUrl;    // line 2
    std::string dataPath;   // line 3
    std::array<std::string, kSiteAddressCount> addresses{};  // lines 4 to 28
    std::vector<TSiteGroup> groups;
};

// A count that is not a whole decimal number (or is negative or absurdly large).
class SiteListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the file's text; lines end in CR LF, LF or CR. Throws SiteListError.
SiteAddressFile parseSiteAddressFile(std::string_view text);

// Module state: loaded at the first successful use in a run and kept.
inline std::string SiteBaseUrl;
inline std::string SiteDataPath;
inline std::array<std::string, kSiteAddressCount> SiteAddresses{};
inline std::vector<TSiteGroup> SiteGroups;

// Settings of the program (storedsettings::loadservicesettings): where the
// list lives (its last path segment is "addrv2.inf") and the product web site
// named in the server-down message.
inline constexpr const char* kDefaultSiteListAddress = "https://grindolet.example.net/addrv2.inf";
inline constexpr const char* kDefaultProductWebsite = "https://grindolet.example.net/";
inline std::string SiteListAddress = kDefaultSiteListAddress;
inline std::string ProductWebsite = kDefaultProductWebsite;

// Makes sure the list is loaded. Without the list file: quietly, True and the
// list stays empty; otherwise the server-down message and False. A file with
// the wrong header shows that message too and is read all the same. A file
// whose counts cannot be read leaves the list unloaded: the message (unless
// quiet) and the quiet/not-quiet result of a missing file.
bool LoadSiteAddresses(bool Quiet);
// The server-down message with the product web site.
std::string serverDownMessage();
// Forgets the loaded list (the program's end, and tests).
void releaseSiteAddresses();

// ---- versions ----

// A version text "A.B,C" (major, minor, build), e.g. "5.7,212".
struct VersionText {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t build = 0;
};
// A malformed version text.
class VersionTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
// Splits at the first "." and the first "," after it; each part a decimal
// integer (surrounding blanks allowed). Throws VersionTextError.
VersionText parseVersionText(std::string_view text);

// "A.B,C" -> "A.B.C" with the numbers written back in decimal ("5.07,3" ->
// "5.7.3"). Throws VersionTextError.
std::string VersionToText(std::string_view text);

// The version numbers of a program file.
struct FileVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;
};

// The shared reader: the numbers of the file read last (all 0 for a file
// without version numbers).
struct TVersionInfo {
    FileVersion version;
    int major() const { return version.major; }
    int minor() const { return version.minor; }
    int release() const { return version.release; }
    int build() const { return version.build; }
    // Reads a file's version numbers; a file without them (or missing) reads as 0.0.0.0.
    void read(const std::string& fileName);
};
inline TVersionInfo* versioninfo = nullptr;
// Frees versioninfo (the main window's destruction).
void releaseVersionInfo();

// Reads the version stamp built into a program file; nothing when it has none.
std::optional<FileVersion> readFileVersion(const std::string& fileName);
// The same for a file's bytes: the first marker followed by four decimal
// numbers of 16 bits, "." between them and a NUL after the last.
std::optional<FileVersion> parseVersionStamp(std::string_view bytes);
// The version stamped into this program.
FileVersion programVersion();
// The text a program file carries in front of its version numbers; an
// executable declares its stamp with GRINDOLET_VERSION_STAMP (versionstamp.h).
std::string versionStampMarker();

// Creates versioninfo if needed and reads this program's own version into it.
void LoadProgramVersion();

// Is the published version text newer than the file's version? A minor of 10
// or more is read as tenths (65 lies between 6 and 7). Reads the file's
// version into versioninfo. Throws VersionTextError.
bool IsNewerVersion(const std::string& fileName, std::string_view published);
// The comparison itself, for a version already read.
bool isNewerThan(const VersionText& published, const FileVersion& file);

// ---- machine identity ----

// An identity of this machine as unsigned decimal text: a keyed hash of the
// machine's own identity, never the raw value; "0" when there is none.
std::string GetDriveSerial();
// The text form of a 32-bit identity (unsigned decimal).
std::string identityText(std::uint32_t identity);

// ---- text ----

// Whether a text holds a line break or another control character: such a
// text cannot stand as one line of a shared file or of a mail header.
bool hascontrolcharacters(const std::string& text);
