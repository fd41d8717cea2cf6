/*
 * Carries out the shared site work declared in services/routines.h. Downloads go through
 * download::fetch. LoadSiteAddresses downloads the site-address list, parses it with
 * parseSiteAddressFile and moves the result into the module globals, which stay loaded for the
 * rest of the run. Version texts such as "5.7,212" are parsed and compared against the four
 * numbers of a version stamp found in a program file's bytes; versioninfo keeps the numbers read
 * last. The machine identity is a keyed libsodium hash cut to 32 bits.
 */
#include "services/routines.h"

#include <sodium.h>

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <sstream>

#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safefile.h"

// ---- downloads ----

bool DownloadToFile(const std::string& address, const std::string& fileName,
                    const download::ProgressHandler& onProgress) {
    // Only binary downloads report progress; the text download passes no handler.
    return download::fetch(address, fileName, download::Mode::Binary, onProgress);
}

bool DownloadTextToFile(const std::string& address, const std::string& fileName) {
    return download::fetch(address, fileName, download::Mode::Text);
}

std::string readWholeFile(const std::string& fileName) {
    // A missing file and an empty file both give empty text.
    const std::optional<QByteArray> bytes = platform::readRegularFile(fileName);
    return bytes ? bytes->toStdString() : std::string();
}

// ---- the site-address list ----

namespace {

// No real list holds more than a handful of groups and lines; a larger count
// is damage, and honouring it would only exhaust memory.
constexpr std::int32_t kMaxSiteListCount = 100000;

// CR and LF never reach this test because splitLines has already removed them.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number that fills the whole text, with an optional sign in front;
// nothing when the text is anything else or the number does not fit.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
    // from_chars accepts a leading '-' but not '+', so one '+' is dropped first; empty text fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in "12a", are rejected, and a value outside 32 bits fails with a
    // range error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// For example, "a\r\n\nb" gives "a", "" and "b", and "a\n" gives only "a".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CR LF counts as a single line break; a CR alone or an LF alone also ends a line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A last line without a break is kept, and text that ends with a break adds no empty line
    // after it.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Reads the file line by line; past the end every line is empty and every count 0.
class ListReader {
public:
    explicit ListReader(std::string_view text) : lines_(splitLines(text)) {}

    // Each call uses up one line; past the end it returns empty text and moves no further.
    std::string line() { return next_ < lines_.size() ? std::string(lines_[next_++]) : std::string(); }

    // The first blank-delimited word from here on, skipping blank and empty
    // lines; the rest of its line is passed over.
    std::int32_t count(const char* what) {
        while (next_ < lines_.size()) {
            const std::string_view l = lines_[next_++];
            auto first = std::find_if_not(l.begin(), l.end(), isBlank);
            // Lines of only spaces or tabs are used up without being counted, so a count may
            // follow empty lines.
            if (first == l.end()) continue;
            auto last = std::find_if(first, l.end(), isBlank);
            return parseCount(std::string_view(&*first, static_cast<std::size_t>(last - first)), what);
        }
        return 0;
    }

private:
    static std::int32_t parseCount(std::string_view word, const char* what) {
        const std::optional<std::int32_t> value = wholeNumber(word);
        if (!value)
            throw SiteListError(std::string("the ") + what + " \"" + std::string(word) + "\" is not a whole number");
        // The upper bound keeps the resize calls in parseSiteAddressFile from asking for huge
        // amounts of memory.
        if (*value < 0 || *value > kMaxSiteListCount)
            throw SiteListError(std::string("the ") + what + " " + std::to_string(*value) + " is out of range");
        return *value;
    }

    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

class BusyCursor {
public:
    // The cursor is changed only in a GUI application, so a core-only application runs without
    // touching it.
    explicit BusyCursor(bool show) : shown_(show && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { restore(); }
    void restore() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
        // Clearing the flag keeps the destructor from restoring the cursor a second time after an
        // explicit restore.
        shown_ = false;
    }

private:
    bool shown_ = false;
};

void showServerDown() { platform::showMessage(serverDownMessage()); }

}  // namespace

SiteAddressFile parseSiteAddressFile(std::string_view text) {
    ListReader reader(text);
    SiteAddressFile result;
    // A wrong header is only recorded; the rest of the text is still read.
    result.headerOk = reader.line() == kSiteListHeader;
    result.baseUrl = reader.line();
    result.dataPath = reader.line();
    // Exactly 25 address lines are read, whatever they hold.
    for (auto& address : result.addresses) address = reader.line();
    const std::int32_t groupCount = reader.count("group count");
    // Each group is a name line, a line count and that many lines, so a group count of 2 with
    // counts 1 and 3 takes 2 + 2 + 1 + 3 = 8 lines.
    result.groups.resize(static_cast<std::size_t>(groupCount));
    for (auto& group : result.groups) {
        group.Name = reader.line();
        group.Count = reader.count("line count");
        group.Lines.resize(static_cast<std::size_t>(group.Count));
        for (auto& line : group.Lines) line = reader.line();
    }
    return result;
}

std::string serverDownMessage() {
    return "For some reason, my server is down! Try connecting again later, or see if there is a new version of the "
           "Grindolet for you to download on my website at " +
           ProductWebsite;
}

bool LoadSiteAddresses(bool Quiet) {
    // A list that loaded with an empty base address or data path counts as not loaded, so it is
    // downloaded again on every call.
    if (!SiteBaseUrl.empty() && !SiteDataPath.empty()) return true;
    BusyCursor busy(!Quiet);
    const std::string fileName = platform::programDir() + "/" + kSiteListFile;
    if (!DownloadToFile(SiteListAddress, fileName)) {
        // A list left by an earlier run that ended before reading it is not this run's list.
        std::error_code ignored;
        std::filesystem::remove(fileName, ignored);
        // A quiet failure reports success even though the list stays empty.
        if (Quiet) return true;
        // The cursor goes back to normal before the message box opens.
        busy.restore();
        showServerDown();
        return false;
    }
    const std::string text = readWholeFile(fileName);
    std::error_code ignored;
    // The downloaded file is deleted as soon as it has been read.
    std::filesystem::remove(fileName, ignored);

    SiteAddressFile list;
    try {
        list = parseSiteAddressFile(text);
    } catch (const SiteListError&) {
        // A damaged list is no list: the next use tries again.
        busy.restore();
        showServerDown();
        // The globals are left as they were: the result is true when quiet and false otherwise.
        return Quiet;
    }
    // The message appears, but the list is still stored and the call returns true.
    if (!list.headerOk) showServerDown();
    SiteBaseUrl = std::move(list.baseUrl);
    SiteDataPath = std::move(list.dataPath);
    SiteAddresses = std::move(list.addresses);
    SiteGroups = std::move(list.groups);
    return true;
}

void releaseSiteAddresses() {
    SiteBaseUrl.clear();
    SiteDataPath.clear();
    SiteAddresses = {};
    SiteGroups.clear();
}

// ---- versions ----

namespace {

// Spaces and tabs around each part are removed; the value must fit in 32 signed bits.
std::int64_t versionPart(std::string_view part, std::string_view whole) {
    while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
    const std::optional<std::int32_t> value = wholeNumber(part);
    if (!value) throw VersionTextError("\"" + std::string(whole) + "\" is not a valid version text");
    return *value;
}

}  // namespace

VersionText parseVersionText(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::size_t comma = text.find(',');
    // In "5.7,212" the dot is at 1 and the comma at 3; "5,7.2" is rejected because its first comma
    // comes before its first dot.
    if (dot == std::string_view::npos || comma == std::string_view::npos || comma < dot)
        throw VersionTextError("\"" + std::string(text) + "\" is not a valid version text");
    VersionText v;
    v.major = versionPart(text.substr(0, dot), text);
    v.minor = versionPart(text.substr(dot + 1, comma - dot - 1), text);
    // The build is all the text after the comma, so a second dot there makes the whole text
    // invalid.
    v.build = versionPart(text.substr(comma + 1), text);
    return v;
}

std::string VersionToText(std::string_view text) {
    const VersionText v = parseVersionText(text);
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
}

bool isNewerThan(const VersionText& published, const FileVersion& file) {
    // Published 5.12 against file 5.1: b is 120000, which becomes 12000, while the file's minor is
    // 10000, so the published version is newer.
    constexpr std::int64_t kScale = 10000;
    const std::int64_t a = published.major * kScale;
    std::int64_t b = published.minor * kScale;
    const std::int64_t c = published.build * kScale;
    // A minor of two or more digits counts in tenths: 65 is 6.5.
    if (b > 9 * kScale) b /= 10;
    const std::int64_t major = file.major * kScale;
    const std::int64_t minor = file.minor * kScale;
    const std::int64_t build = file.build * kScale;
    // Major, then minor, then build decide the result; the file's release number is never
    // compared.
    if (a != major) return a > major;
    if (b != minor) return b > minor;
    return c > build;
}

std::string versionStampMarker() {
    // Built at run time, so that this function's own text never reads as a stamp.
    std::string marker("\001GRINDOLET-");
    marker += "VERSION:";
    return marker;
}

std::optional<FileVersion> readFileVersion(const std::string& fileName) {
    return parseVersionStamp(readWholeFile(fileName));
}

std::optional<FileVersion> parseVersionStamp(std::string_view bytes) {
    const std::string marker = versionStampMarker();
    // A marker not followed by valid numbers is skipped, and the search goes on from the next
    // byte.
    for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) {
        std::size_t pos = at + marker.size();
        std::array<std::uint16_t, 4> parts{};
        bool ok = true;
        for (std::size_t i = 0; i < parts.size() && ok; ++i) {
            const char* begin = bytes.data() + pos;
            // parts[i] is 16 bits, so a number above 65535 fails with a range error.
            const auto [end, error] = std::from_chars(begin, bytes.data() + bytes.size(), parts[i]);
            ok = error == std::errc() && end != begin;
            pos = static_cast<std::size_t>(end - bytes.data());
            const char expected = i + 1 < parts.size() ? '.' : '\0';
            // pos is checked against the size before the separator is read; the last number must
            // be followed by a NUL.
            ok = ok && pos < bytes.size() && bytes[pos] == expected;
            ++pos;
        }
        if (ok) return FileVersion{parts[0], parts[1], parts[2], parts[3]};
    }
    return std::nullopt;
}

// A missing file, or one without a stamp, sets every number to 0.
void TVersionInfo::read(const std::string& fileName) { version = readFileVersion(fileName).value_or(FileVersion{}); }

void releaseVersionInfo() {
    delete versioninfo;
    versioninfo = nullptr;
}

FileVersion programVersion() { return readFileVersion(platform::executablePath()).value_or(FileVersion{}); }

void LoadProgramVersion() {
    // The same object is reused by IsNewerVersion, so each read replaces the numbers held before.
    if (versioninfo == nullptr) versioninfo = new TVersionInfo;
    versioninfo->version = programVersion();
}

bool IsNewerVersion(const std::string& fileName, std::string_view published) {
    // The published text is parsed first, so a bad text throws before versioninfo is created or
    // changed.
    const VersionText v = parseVersionText(published);
    if (versioninfo == nullptr) versioninfo = new TVersionInfo;
    versioninfo->read(fileName);
    return isNewerThan(v, versioninfo->version);
}

// ---- machine identity ----

std::string identityText(std::uint32_t identity) { return std::to_string(identity); }

std::string GetDriveSerial() {
    const std::string raw = platform::machineIdentity();
    // An empty machine identity, or a libsodium start-up failure, gives "0".
    if (raw.empty() || sodium_init() < 0) return "0";
    // A keyed hash: the same machine always gives the same number, and the
    // number tells nothing about the machine's own identity.
    static constexpr unsigned char kKey[crypto_generichash_KEYBYTES] = "Grindolet machine identity v1";
    unsigned char hash[crypto_generichash_BYTES_MIN] = {};
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), kKey,
                       sizeof kKey);
    // The first four hash bytes are joined with the lowest byte first.
    const std::uint32_t identity = static_cast<std::uint32_t>(hash[0]) | static_cast<std::uint32_t>(hash[1]) << 8 |
                                   static_cast<std::uint32_t>(hash[2]) << 16 |
                                   static_cast<std::uint32_t>(hash[3]) << 24;
    return identityText(identity);
}

// ---- text ----

bool hascontrolcharacters(const std::string& text) {
    // Bytes of UTF-8 sequences are 0x80 and above; only the ASCII controls and
    // DEL can break a line or a terminal.
    return std::any_of(text.begin(), text.end(), [](char c) {
        // A tab (0x09) counts as a control character, while the UTF-8 bytes of é (0xC3 0xA9) do
        // not.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}
