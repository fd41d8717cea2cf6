// Where the companion's downloads come from: one pair of base address and
// data path, chosen at random once per run from a small list on the site.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "services/routines.h"

namespace tomevault {

inline constexpr char kSiteListHeader[] = "GRINDOLET WEBSITE ADDRESSES";
inline constexpr char kSiteListFile[] = "addr.inf";

struct TSiteAddressPair {
    std::string base;  // no trailing slash: "/maps/" is appended directly
    std::string path;
    friend bool operator==(const TSiteAddressPair&, const TSiteAddressPair&) = default;
};

struct SiteAddressList {
    bool headerOk = false;
    std::vector<TSiteAddressPair> pairs;
};

// Header, then base and path lines in turn until the end; a last base line
// without its path gives an empty path.
SiteAddressList parseSiteAddressList(std::string_view bytes);

// The companion's configuration: values, never stored by the program. They
// may be given in configFile() (read only; a file there that is not a regular
// file, is damaged or far too large is not waited on, and its readable lines
// count).
struct CompanionConfig {
    // The same site as the main program's, so that both name one web site.
    std::string listAddress = "https://grindolet.example.net/addr.inf";
    std::string webSite = kDefaultProductWebsite;
    std::string editWord = "quarnelb";
};
CompanionConfig& config();
void loadConfig();
// "Grindolet/Tomevault.conf" in the user's configuration folder, beside the
// main program's Grindolet.conf; tests point it elsewhere (empty: the default).
std::string configFile();
void setConfigFile(const std::string& path);

// The run's pair; empty until a list was loaded.
extern std::string SiteBaseUrl;
extern std::string SiteDataPath;

// Seeded once at program start; tests reseed it.
std::mt19937& siteRandom();

// Makes sure the run's pair is set. True when the list was not fetched.
bool LoadSiteAddressPairs(bool Quiet);

// The server-down message, with the web site's address.
std::string serverDownMessage();

// Files are fetched with the program's own DownloadToFile (services/routines.h).

// The companion's own folder (beside the program) and a name in it.
std::string companionDir();
std::string besideCompanion(const std::string& name);

// Bar position of a progress report: readed / total x 100, halves to even.
int progressPercent(long long totalSize, long long readed);

}  // namespace tomevault
