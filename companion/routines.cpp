/*
 * Holds the companion's run-wide settings and the one pair of site addresses its downloads use.
 * LoadSiteAddressPairs downloads the address list beside the program, parses it with
 * parseSiteAddressList, deletes the file and picks one pair at random through siteRandom into
 * SiteBaseUrl and SiteDataPath. Once both values are set, later calls return at once without
 * fetching. loadConfig lays the values found in configFile() over the built-in CompanionConfig
 * defaults kept in config().
 */
#include "companion/routines.h"

#include <QFile>
#include <QSettings>

#include "companion/textfile.h"
#include "services/download.h"
#include "services/routines.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/settingsfile.h"

namespace tomevault {

std::string SiteBaseUrl;
std::string SiteDataPath;

// headerOk only records the comparison: the pairs after a wrong header are still read and
// returned.
SiteAddressList parseSiteAddressList(std::string_view bytes) {
    SiteAddressList list;
    TextReader reader(bytes);
    list.headerOk = reader.readLine() == kSiteListHeader;
    // Each turn takes two lines, so a header followed by "a", "b" and "c" gives the pairs (a, b)
    // and (c, "").
    while (!reader.eof()) {
        TSiteAddressPair pair;
        pair.base = reader.readLine();
        pair.path = reader.readLine();
        list.pairs.push_back(std::move(pair));
    }
    return list;
}

CompanionConfig& config() {
    static CompanionConfig values;
    return values;
}

namespace {

// An empty override means configFile() falls back to the platform's user configuration file.
std::string& configOverride() {
    static std::string path;
    return path;
}

}  // namespace

std::string configFile() {
    if (!configOverride().empty()) return configOverride();
    return platform::userConfigFile("Tomevault.conf");
}

void setConfigFile(const std::string& path) { configOverride() = path; }

void loadConfig() {
    platform::SettingsCopy copy(platform::readSettingsFile(configFile()).text.text);
    const QSettings& file = copy.settings();
    // A default-built config supplies each key's fallback, so a key missing from the file restores
    // the built-in value rather than keeping what config() held before.
    const CompanionConfig builtIn;
    CompanionConfig& c = config();
    c.listAddress = file.value("ListAddress", QString::fromStdString(builtIn.listAddress)).toString().toStdString();
    c.webSite = file.value("WebSite", QString::fromStdString(builtIn.webSite)).toString().toStdString();
    c.editWord = file.value("EditWord", QString::fromStdString(builtIn.editWord)).toString().toStdString();
}

std::mt19937& siteRandom() {
    // Seeded once, from random_device, on the first call.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::string serverDownMessage() {
    return "For some reason, my server is down! Try connecting again later, or see if there is a new version of the "
           "Grindolet for you to download on my website at " +
           config().webSite;
}

namespace {

void showServerDown() {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Warning;
    request.caption = "Tomevault";
    request.text = serverDownMessage();
    platform::dialogs().message(request);
}

}  // namespace

bool LoadSiteAddressPairs(bool Quiet) {
    // Both values set means this run has already chosen its pair: nothing is fetched and false is
    // returned.
    if (!SiteBaseUrl.empty() && !SiteDataPath.empty()) return false;
    const std::string file = besideCompanion(kSiteListFile);
    const bool arrived = DownloadToFile(config().listAddress, file);
    // A list left by an earlier run that ended before reading it is not this run's list.
    const std::optional<std::string> bytes = arrived ? readWholeFile(file) : std::nullopt;
    if (!bytes) {
        QFile::remove(QString::fromStdString(file));
        if (!Quiet) showServerDown();
        return true;
    }
    const SiteAddressList list = parseSiteAddressList(*bytes);
    // A list with a wrong header warns even when Quiet is set, yet its pairs are still used below.
    if (!list.headerOk) showServerDown();
    QFile::remove(QString::fromStdString(file));
    // A list without a pair leaves both values empty: the next use tries again.
    if (list.pairs.empty()) return false;
    // Uniform over every index: with three pairs, 0, 1 and 2 are equally likely.
    std::uniform_int_distribution<std::size_t> pick(0, list.pairs.size() - 1);
    const TSiteAddressPair& chosen = list.pairs[pick(siteRandom())];
    SiteBaseUrl = chosen.base;
    SiteDataPath = chosen.path;
    return false;
}

std::string companionDir() { return platform::programDir(); }

std::string besideCompanion(const std::string& name) { return platform::besideProgram(name); }

int progressPercent(long long totalSize, long long readed) {
    // Without a known total no share can be worked out, so the bar stays at its start.
    if (totalSize <= 0) return 0;  // the size is not known yet
    return download::percentDone(totalSize, readed);
}

}  // namespace tomevault
