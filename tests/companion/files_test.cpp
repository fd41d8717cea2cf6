// The companion's file formats: map files, the address list, monster entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "fifo.h"
#include "companion/mapfile.h"
#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/textfile.h"

namespace tomevault {
namespace {

// Builds a TMapPoint from its fields in record order (caption, link, left, top, width, height,
// kind), so each case reads in the same order as the file.
TMapPoint point(std::string caption, std::string link, int left, int top, int width, int height, int kind) {
    return TMapPoint{std::move(caption), std::move(link), left, top, width, height, kind};
}

// Checks a full round trip. The description holds an empty middle line, and the second point has a
// negative left edge and the quest kind. Both must come back unchanged from readMapFile and must
// be written out again to the very same bytes.
TEST(MapFile, WriteThenReadGivesTheSameMap) {
    const std::vector<std::string> description{"The main map.", "", "Click a place to open it."};
    const std::vector<TMapPoint> points{point("Varrock", "varrock.wrld", 120, 80, 40, 30, 0),
                                        point("Dragon Slayer", "", -5, 0, 1, 300, kQuestPoint)};
    const std::string text = writeMapFile("main.gif", "BLANK", description, points);
    // The head of the file is background, inset, the count of description lines (3) and then the
    // first description line, each ended by CR LF.
    EXPECT_EQ(text.substr(0, 28), "main.gif\r\nBLANK\r\n3\r\nThe main");
    // The tail is the last record's height (300) and kind, and the quest kind is written as 1. The
    // file ends right after the final CR LF.
    EXPECT_EQ(text.substr(text.size() - 10), "\r\n300\r\n1\r\n");
    const MapFileContents map = readMapFile(text);
    EXPECT_TRUE(map.complete);
    EXPECT_EQ(map.background, "main.gif");
    EXPECT_EQ(map.inset, "BLANK");
    EXPECT_EQ(map.description, description);
    EXPECT_EQ(map.points, points);
    // Writing what was read must reproduce the text byte for byte, so no field may be normalised
    // on either side.
    EXPECT_EQ(writeMapFile(map.background, map.inset, map.description, map.points), text);
}

TEST(MapFile, WritesPlainDecimalAndEndsWithTheLastRecord) {
    // An empty background and inset still take a line each, and an empty description is written as
    // the count 0. Numbers are written in plain decimal, with a minus sign and no padding, and
    // nothing follows the last record's final line break.
    const std::string text = writeMapFile("", "", {}, {point("A", "b.wrld", 7, -3, 40, 40, 2)});
    EXPECT_EQ(text, "\r\n\r\n0\r\nA\r\nb.wrld\r\n7\r\n-3\r\n40\r\n40\r\n2\r\n");
}

// One row of the parameterised reading test. The name names the instantiated test and is printed
// on failure, and the other fields are the counts and flag that readMapFile must report.
struct ReadCase {
    const char* name;
    std::string text;
    std::size_t points;
    std::size_t descriptionLines;
    bool complete;
};
// GoogleTest calls this to print a parameter in failure output, so a failing row shows its name
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MapFileReading : public ::testing::TestWithParam<ReadCase> {};

// Checks only the sizes and the complete flag, so one row can cover a malformed input without
// spelling out every field.
TEST_P(MapFileReading, ReadsWhatIsThere) {
    const ReadCase& c = GetParam();
    const MapFileContents map = readMapFile(c.text);
    EXPECT_EQ(map.points.size(), c.points);
    EXPECT_EQ(map.description.size(), c.descriptionLines);
    EXPECT_EQ(map.complete, c.complete);
}

// A single well-formed seven-line point record, CR LF ended, reused by the rows below.
const std::string kRecord = "Place\r\nlink.wrld\r\n1\r\n2\r\n3\r\n4\r\n0\r\n";

// The lambda names each test after its row, so row names must be unique identifiers. Across the
// rows, complete stays true when the file is merely short or its count is odd, as in HugeCount,
// where 2147483647 lines are asked for and the two present are read. It turns false only for an
// empty text or a number that does not parse. Examples are "three", or 99999999999, which is
// beyond a 32-bit int. LF-only endings, a missing final break, blanks around numbers and a leading
// "+" are accepted, and NegativeCount reads -4 as no description lines, so the record that follows
// becomes a point.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapFileReading,
    ::testing::Values(
        ReadCase{"TwoRecords", "m.gif\r\n\r\n1\r\nText\r\n" + kRecord + kRecord, 2, 1, true},
        ReadCase{"LineFeedsOnly", "m.gif\n\n1\nText\nPlace\nl\n1\n2\n3\n4\n0\n", 1, 1, true},
        ReadCase{"NoEndAfterTheLastLine", "m.gif\r\n\r\n0\r\nPlace\r\nl\r\n1\r\n2\r\n3\r\n4\r\n0", 1, 0, true},
        // A description-only map: points are not read.
        ReadCase{"DescriptionOnly", "\r\n\r\n1\r\nText\r\n" + kRecord, 0, 1, true},
        // Cut short inside a record: the record is dropped, the one before kept.
        ReadCase{"CutShort", "m.gif\r\n\r\n0\r\n" + kRecord + "Place\r\nl\r\n1\r\n2\r\n", 1, 0, true},
        // A count far beyond the file's lines reads what is there.
        ReadCase{"HugeCount", "m.gif\r\n\r\n2147483647\r\nOne\r\nTwo\r\n", 0, 2, true},
        ReadCase{"NegativeCount", "m.gif\r\n\r\n-4\r\n" + kRecord, 1, 0, true},
        ReadCase{"CountTooLarge", "m.gif\r\n\r\n99999999999\r\n" + kRecord, 0, 0, false},
        ReadCase{"CountNotANumber", "m.gif\r\n\r\nthree\r\n" + kRecord, 0, 0, false},
        ReadCase{"CoordinateNotANumber", "m.gif\r\n\r\n0\r\n" + kRecord + "P\r\nl\r\n1\r\nten\r\n3\r\n4\r\n0\r\n", 1, 0,
                 false},
        ReadCase{"BlanksAroundNumbers", "m.gif\r\n\r\n 0 \r\nP\r\nl\r\n 1\r\n+2\r\n3 \r\n4\r\n0\r\n", 1, 0, true},
        ReadCase{"Empty", "", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A 30-character caption and link are both cut to their first 25 characters, "a" through "y". Had
// the leftover "z1234" been taken as a line of its own, every later field would shift by one and
// Height would not be 4.
TEST(MapFile, CaptionAndLinkKeepTheirFirst25Characters) {
    const std::string caption30 = "abcdefghijklmnopqrstuvwxyz1234";
    const MapFileContents map = readMapFile("m.gif\r\n\r\n0\r\n" + caption30 + "\r\n" + caption30 + "\r\n1\r\n2\r\n3\r\n4\r\n0\r\n");
    ASSERT_EQ(map.points.size(), 1u);
    EXPECT_EQ(map.points[0].Caption, caption30.substr(0, 25));
    EXPECT_EQ(map.points[0].MapFile, caption30.substr(0, 25));
    EXPECT_EQ(map.points[0].Height, 4);  // the rest of the long line was skipped, not read as the next line
}

// The file is Latin-1; the program holds UTF-8. "\xE9" is e acute in Latin-1.
TEST(MapFile, LatinOneLinesAreReadAsUtf8AndWrittenBackByteForByte) {
    // Thirty Latin-1 e-acute bytes, one more than the cap plus four. On reading they become 25
    // characters, and the rest of the line is dropped.
    const std::string e30(30, '\xE9');
    // Every text field carries Latin-1 bytes: background, inset, description, caption and link.
    // The second record has an empty link.
    const std::string file = "F\xE4hre.gif\r\nZo\xEB.gif\r\n1\r\nSm\xF6rg\xE5sbord\r\nCaf\xE9\r\nF\xE4hre.wrld\r\n1\r\n2\r\n3\r\n4\r\n0\r\n" +
                             e30 + "\r\n\r\n1\r\n2\r\n3\r\n4\r\n0\r\n";
    const MapFileContents map = readMapFile(file);
    ASSERT_EQ(map.points.size(), 2u);
    EXPECT_EQ(map.background, "F\u00e4hre.gif");
    EXPECT_EQ(map.inset, "Zo\u00eb.gif");
    EXPECT_EQ(map.description, std::vector<std::string>{"Sm\u00f6rg\u00e5sbord"});
    EXPECT_EQ(map.points[0].Caption, "Caf\u00e9");
    EXPECT_EQ(map.points[0].MapFile, "F\u00e4hre.wrld");
    // The expected caption is built from UTF-8 escapes, so it is 25 characters but 50 bytes.
    std::string e25;
    for (int i = 0; i < 25; ++i) e25 += "\u00e9";
    EXPECT_EQ(map.points[1].Caption, e25);  // 25 characters, 50 bytes of UTF-8
    // Writing converts each field back to Latin-1, so the output equals the input except that the
    // long caption is now 25 single bytes.
    const std::string written = writeMapFile(map.background, map.inset, map.description, map.points);
    EXPECT_EQ(written, "F\xE4hre.gif\r\nZo\xEB.gif\r\n1\r\nSm\xF6rg\xE5sbord\r\nCaf\xE9\r\nF\xE4hre.wrld\r\n1\r\n2\r\n3\r\n4\r\n0\r\n" +
                           e30.substr(0, 25) + "\r\n\r\n1\r\n2\r\n3\r\n4\r\n0\r\n");
}

// cappedMapText cuts to 25 characters and turns each character with no Latin-1 form into one "?".
// fitsMapText is false only when such a character occurs; length alone does not fail it, since 30
// x's fit. In the fourth row, 24 a's and two e-acutes make 26 characters, and the cut keeps 24 a's
// and one e-acute, never one byte of a two-byte UTF-8 sequence.
TEST(MapFile, CaptionsAreCutByCharactersAndKeepOnlyWhatTheFileCanHold) {
    struct Case {
        std::string typed;
        std::string kept;
        bool fits;
    } cases[] = {
        {"Caf\u00e9 Zo\u00eb", "Caf\u00e9 Zo\u00eb", true},
        {"\u0141\u00f3d\u017a market", "?\u00f3d? market", false},  // Polish letters outside Latin-1
        {"Dragon \U0001F409 lair", "Dragon ? lair", false},           // one "?" for a character beyond 16 bits
        {std::string(24, 'a') + "\u00e9\u00e9", std::string(24, 'a') + "\u00e9", true},  // never half a character
        {std::string(30, 'x'), std::string(25, 'x'), true},
    };
    // Each failure names the typed text, since the rows are not parameterised tests.
    for (const Case& c : cases) {
        EXPECT_EQ(cappedMapText(c.typed), c.kept) << c.typed;
        EXPECT_EQ(fitsMapText(c.typed), c.fits) << c.typed;
    }
}

// With RecordReading::LinksOnly the numeric lines are not parsed. The "x" and "y" in the first
// record do not stop reading, and both links come back.
TEST(MapFile, LinksOnlyReadsEveryRecordWithoutItsNumbers) {
    const MapFileContents map =
        readMapFile("\r\n\r\n0\r\nA\r\na.wrld\r\nx\r\ny\r\n1\r\n1\r\n0\r\nB\r\nb.wrld\r\n1\r\n1\r\n1\r\n1\r\n0\r\n",
                    RecordReading::LinksOnly);
    ASSERT_EQ(map.points.size(), 2u);
    EXPECT_EQ(map.points[0].MapFile, "a.wrld");
    EXPECT_EQ(map.points[1].MapFile, "b.wrld");
}

// The header is compared case-sensitively. A lowercase header clears headerOk, yet the lines after
// it are still read as pairs. Lines after the header pair up as base address and data path. A base
// left without a path line gets an empty path, a final line break adds no pair, and an empty text
// gives neither header nor pairs.
TEST(SiteAddressList, PairsFollowTheHeaderUntilTheEnd) {
    struct Case {
        std::string text;
        bool headerOk;
        std::vector<TSiteAddressPair> pairs;
    } cases[] = {
        {"GRINDOLET WEBSITE ADDRESSES\r\nhttp://a\r\n/data/\r\nhttp://b\r\n/d2/\r\n", true,
         {{"http://a", "/data/"}, {"http://b", "/d2/"}}},
        {"GRINDOLET WEBSITE ADDRESSES\nhttp://a\n/data/\nhttp://b", true, {{"http://a", "/data/"}, {"http://b", ""}}},
        {"grindolet website addresses\r\nhttp://a\r\n/p/\r\n", false, {{"http://a", "/p/"}}},
        {"GRINDOLET WEBSITE ADDRESSES\r\n", true, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const SiteAddressList list = parseSiteAddressList(c.text);
        EXPECT_EQ(list.headerOk, c.headerOk) << c.text;
        EXPECT_EQ(list.pairs, c.pairs) << c.text;
    }
}

// A name matches a header that is the name in any case followed directly by a colon, so "rAt"
// finds "RAT:". The entry runs from that header up to the first dash line, which is not included;
// dash lines of eight, five or one dash all end one. Empty lines are dropped. A name that matches
// no header, such as "Dragon" or the long sentence, gives nullopt.
TEST(MonsterEntry, FromItsHeaderToTheDashLineWithoutEmptyLines) {
    const std::vector<std::string> text{"GOBLIN:", "Level 2", "", "Drops bones", "--------", "RAT:", "Level 1",
                                        "-----", "Imp :", "Level 3", "-", "WOLF:", "Level 9"};
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> entry;
    } cases[] = {
        {"Goblin", std::vector<std::string>{"GOBLIN:", "Level 2", "Drops bones"}},
        {"rAt", std::vector<std::string>{"RAT:", "Level 1"}},
        {"Imp", std::nullopt},             // the header has a blank before its colon
        {"Wolf", std::nullopt},            // the last entry has no dash line after it
        {"Dragon", std::nullopt},
        {"You need to click the link below to download the", std::nullopt},
    };
    // Comparing optionals makes a missing entry and an empty one distinct results.
    for (const Case& c : cases) EXPECT_EQ(findMonsterEntry(text, c.name), c.entry) << c.name;
}

TEST(MonsterEntry, AnEntryCutOffByTheEndIsSoughtAgainLater) {
    // The first header runs to the end of a shorter copy; a later one does not.
    const std::vector<std::string> text{"ORC:", "Level 4", "ORC:", "Level 5", "-"};
    // The first "ORC:" has no dash line before the second "ORC:", so its entry runs on through
    // that header and its level to the final "-". The two-line copy has no dash line anywhere, so
    // nothing is found.
    EXPECT_EQ(findMonsterEntry(text, "orc"), (std::vector<std::string>{"ORC:", "Level 4", "ORC:", "Level 5"}));
    EXPECT_EQ(findMonsterEntry({"ORC:", "Level 4"}, "orc"), std::nullopt);
}

// Only a name with no folder part may be joined to a folder. Spaces and inner double dots pass. An
// empty name, "." or "..", any slash or backslash, a leading dot, a colon and a line break are
// each refused.
TEST(FileNames, OnlyBareNamesMayJoinAFolder) {
    for (const char* good : {"main.wrld", "key.gif", "a b.gif", "x..y"}) EXPECT_TRUE(isBareFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.wrld", "a/b", "a\\b", ".hidden", "c:x", "line\nbreak"})
        EXPECT_FALSE(isBareFileName(bad)) << bad;
}

// configFile follows XDG_CONFIG_HOME, so pointing that variable at a temporary folder isolates the
// file under test. The old value is saved first and put back at the end for the tests that follow.
TEST(CompanionConfig, IsReadFromTomevaultConfBesideGrindoletConf) {
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(configFile(), home.filePath("Grindolet/Tomevault.conf").toStdString());
    QDir(home.path()).mkpath("Grindolet");
    // A default-constructed config holds the built-in values that each row expects for keys the
    // file leaves out.
    const CompanionConfig builtIn;
    struct Case {
        std::string text;
        CompanionConfig expected;
    } cases[] = {
        {"ListAddress=http://maker.test/addr.inf\nWebSite=http://maker.test/\nEditWord=abcdefgh\n",
         {"http://maker.test/addr.inf", "http://maker.test/", "abcdefgh"}},
        {"EditWord=abcdefgh\n", {builtIn.listAddress, builtIn.webSite, "abcdefgh"}},
        {"", builtIn},
    };
    // Each row rewrites the file under a [General] group, resets the global config and plants a
    // stale listAddress. A missing key must come back as its built-in value, so loadConfig has to
    // set every field, not only the ones it finds.
    for (const Case& c : cases) {
        QFile file(home.filePath("Grindolet/Tomevault.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString("[General]\n" + c.text));
        file.close();
        config() = CompanionConfig{};
        config().listAddress = "left from before";
        loadConfig();
        EXPECT_EQ(config().listAddress, c.expected.listAddress) << c.text;
        EXPECT_EQ(config().webSite, c.expected.webSite) << c.text;
        EXPECT_EQ(config().editWord, c.expected.editWord) << c.text;
    }
    // Puts the global config back to its defaults, so later tests do not see the last row's
    // values.
    config() = CompanionConfig{};
    qputenv("XDG_CONFIG_HOME", savedHome);
}

// By default the list address must share scheme and host with kDefaultProductWebsite, and the
// server-down text must name that site.
TEST(CompanionConfig, NamesTheMainProgramsSiteByDefault) {
    const CompanionConfig builtIn;
    const QUrl list(QString::fromStdString(builtIn.listAddress));
    const QUrl site(QString::fromStdString(kDefaultProductWebsite));
    EXPECT_EQ(builtIn.webSite, kDefaultProductWebsite);
    EXPECT_EQ(list.host(), site.host());
    EXPECT_EQ(list.scheme(), site.scheme());
    // serverDownMessage reads the global config, so the defaults are installed before it is
    // called.
    config() = builtIn;
    EXPECT_NE(serverDownMessage().find(kDefaultProductWebsite), std::string::npos);
}

// setConfigFile points loading at a temporary path. A FIFO there must not block loadConfig and
// must leave the defaults. Then a WebSite line with an unclosed quote is dropped on its own, while
// the EditWord line after it is still read.
TEST(CompanionConfig, ReadWithoutWaitingAndLineByLine) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("Tomevault.conf").toStdString();
    setConfigFile(path);
    // The defaults are captured after the path is set, so they are what loadConfig starts from.
    const CompanionConfig defaults = config();
    ASSERT_TRUE(testfifo::make(path));
    EXPECT_TRUE(testfifo::returnsWithoutWaiting(path, [] { loadConfig(); }));
    EXPECT_EQ(config().webSite, defaults.webSite);
    QFile::remove(QString::fromStdString(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("WebSite=\"http://unclosed\nEditWord=secretword\n");
    file.close();
    loadConfig();
    EXPECT_EQ(config().webSite, defaults.webSite);
    EXPECT_EQ(config().editWord, "secretword");
    config() = defaults;
    setConfigFile("");
}

// progressPercent(total, done) rounds halves to even. 1 of 200 is 0.5% and gives 0, 3 of 200 is
// 1.5% and gives 2, and 74 of 200 is exactly 37. A total of zero or below gives 0 instead of a
// division.
TEST(Progress, PercentRoundsHalvesToEven) {
    EXPECT_EQ(progressPercent(200, 37 * 2), 37);
    EXPECT_EQ(progressPercent(200, 1), 0);    // 0.5 -> 0
    EXPECT_EQ(progressPercent(200, 3), 2);    // 1.5 -> 2
    EXPECT_EQ(progressPercent(200, 200), 100);
    EXPECT_EQ(progressPercent(0, 0), 0);
    EXPECT_EQ(progressPercent(-1, 10), 0);  // size unknown
}

}  // namespace
}  // namespace tomevault
