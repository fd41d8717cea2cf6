// The companion's file formats: map files, the address list, monster entries.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fifo.h"

#include "companion/mapfile.h"
#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/textfile.h"

namespace tomevault {
namespace {

TMapPoint point(std::string caption, std::string link, int left, int top, int width, int height, int kind) {
    return TMapPoint{std::move(caption), std::move(link), left, top, width, height, kind};
}

TEST(MapFile, WriteThenReadGivesTheSameMap) {
    const std::vector<std::string> description{"The main map.", "", "Click a place to open it."};
    const std::vector<TMapPoint> points{point("Varrock", "varrock.wrld", 120, 80, 40, 30, 0),
                                        point("Dragon Slayer", "", -5, 0, 1, 300, kQuestPoint)};
    const std::string text = writeMapFile("main.gif", "BLANK", description, points);
    EXPECT_EQ(text.substr(0, 28), "main.gif\r\nBLANK\r\n3\r\nThe main");
    EXPECT_EQ(text.substr(text.size() - 10), "\r\n300\r\n1\r\n");
    const MapFileContents map = readMapFile(text);
    EXPECT_TRUE(map.complete);
    EXPECT_EQ(map.background, "main.gif");
    EXPECT_EQ(map.inset, "BLANK");
    EXPECT_EQ(map.description, description);
    EXPECT_EQ(map.points, points);
    EXPECT_EQ(writeMapFile(map.background, map.inset, map.description, map.points), text);
}

TEST(MapFile, WritesPlainDecimalAndEndsWithTheLastRecord) {
    const std::string text = writeMapFile("", "", {}, {point("A", "b.wrld", 7, -3, 40, 40, 2)});
    EXPECT_EQ(text, "\r\n\r\n0\r\nA\r\nb.wrld\r\n7\r\n-3\r\n40\r\n40\r\n2\r\n");
}

struct ReadCase {
    const char* name;
    std::string text;
    std::size_t points;
    std::size_t descriptionLines;
    bool complete;
};

class MapFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MapFileReading, ReadsWhatIsThere) {
    const ReadCase& c = GetParam();
    const MapFileContents map = readMapFile(c.text);
    EXPECT_EQ(map.points.size(), c.points);
    EXPECT_EQ(map.description.size(), c.descriptionLines);
    EXPECT_EQ(map.complete, c.complete);
}

const std::string kRecord = "Place\r\nlink.wrld\r\n1\r\n2\r\n3\r\n4\r\n0\r\n";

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

TEST(MapFile, CaptionAndLinkKeepTheirFirst25Characters) {
    const std::string caption30 = "abcdefghijklmnopqrstuvwxyz1234";
    const MapFileContents map = readMapFile("m.gif\r\n\r\n0\r\n" + caption30 + "\r\n" + caption30 + "\r\n1\r\n2\r\n3\r\n4\r\n0\r\n");
    ASSERT_EQ(map.points.size(), 1u);
    EXPECT_EQ(map.points[0].Caption, caption30.substr(0, 25));
    EXPECT_EQ(map.points[0].MapFile, caption30.substr(0, 25));
    EXPECT_EQ(map.points[0].Height, 4);  // the rest of the long line was skipped, not read as the next line
}

TEST(MapFile, LinksOnlyReadsEveryRecordWithoutItsNumbers) {
    const MapFileContents map =
        readMapFile("\r\n\r\n0\r\nA\r\na.wrld\r\nx\r\ny\r\n1\r\n1\r\n0\r\nB\r\nb.wrld\r\n1\r\n1\r\n1\r\n1\r\n0\r\n",
                    RecordReading::LinksOnly);
    ASSERT_EQ(map.points.size(), 2u);
    EXPECT_EQ(map.points[0].MapFile, "a.wrld");
    EXPECT_EQ(map.points[1].MapFile, "b.wrld");
}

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
    for (const Case& c : cases) EXPECT_EQ(findMonsterEntry(text, c.name), c.entry) << c.name;
}

TEST(MonsterEntry, AnEntryCutOffByTheEndIsSoughtAgainLater) {
    // The first header runs to the end of a shorter copy; a later one does not.
    const std::vector<std::string> text{"ORC:", "Level 4", "ORC:", "Level 5", "-"};
    EXPECT_EQ(findMonsterEntry(text, "orc"), (std::vector<std::string>{"ORC:", "Level 4", "ORC:", "Level 5"}));
    EXPECT_EQ(findMonsterEntry({"ORC:", "Level 4"}, "orc"), std::nullopt);
}

TEST(FileNames, OnlyBareNamesMayJoinAFolder) {
    for (const char* good : {"main.wrld", "key.gif", "a b.gif", "x..y"}) EXPECT_TRUE(isBareFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.wrld", "a/b", "a\\b", ".hidden", "c:x", "line\nbreak"})
        EXPECT_FALSE(isBareFileName(bad)) << bad;
}

TEST(CompanionConfig, ReadWithoutWaitingAndLineByLine) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("Tomevault.ini").toStdString();
    setConfigFile(path);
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
