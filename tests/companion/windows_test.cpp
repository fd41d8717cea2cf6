// The companion's windows against a loopback web site and a temporary folder.
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>

#include "companion/mapfile.h"
#include "companion_fixture.h"
#include "fifo.h"
#include "support/bigfiles.h"

namespace tomevault::testing {
namespace {

using platform::DialogButton;

// The exact box text expected whenever the address list cannot be fetched or comes with a wrong
// header.
const std::string kServerDown =
    "For some reason, my server is down! Try connecting again later, or see if there is a new version of the "
    "Grindolet for you to download on my website at http://maker.test/";

// Shorthand for writeMapFile, to keep the fixtures' map texts short.
std::string mapText(const std::string& background, const std::string& inset, const std::vector<std::string>& text,
                    const std::vector<TMapPoint>& points) {
    return writeMapFile(background, inset, text, points);
}

// The message of a map that could not be downloaded.
std::string notDownloaded(const std::string& name) {
    // The box text for a map file that could not be fetched. The status line shows a shorter form
    // of it.
    return "The map " + name +
           " could not be downloaded. Check your Internet connection and try again, or choose another map.";
}

// Every point built here is 30 by 20 and of the normal kind. Its default corner (10, 20) is what
// the shape geometry checks below expect.
TMapPoint place(const std::string& caption, const std::string& link, int left = 10, int top = 20) {
    return TMapPoint{caption, link, left, top, 30, 20, 0};
}

// ---- the address pair ----

using SitePairs = CompanionTest;

// LoadSiteAddressPairs returns false on success. Across 300 seeded runs, each of the three pairs
// must be chosen more than 70 times, where an even split would give 100. A call made while a pair
// is already held must neither fetch again nor change it.
TEST_F(SitePairs, EachPairIsChosenAboutAsOftenAndKeptForTheRun) {
    server.serve("/addr.inf", "GRINDOLET WEBSITE ADDRESSES\r\nhttp://a\r\n/1/\r\nhttp://b\r\n/2/\r\nhttp://c\r\n/3/\r\n");
    std::map<std::string, int> chosen;
    for (unsigned run = 0; run < 300; ++run) {
        // Clearing both fields makes the next call fetch and choose again. Seeding siteRandom with
        // the run number makes each run's choice repeatable.
        SiteBaseUrl.clear();
        SiteDataPath.clear();
        siteRandom().seed(run);
        EXPECT_FALSE(LoadSiteAddressPairs(false));
        ++chosen[SiteBaseUrl + SiteDataPath];
    }
    ASSERT_EQ(chosen.size(), 3u);
    for (const auto& [pair, count] : chosen) EXPECT_GT(count, 70) << pair;
    // The downloaded list is deleted once it has been read.
    EXPECT_FALSE(exists("addr.inf"));  // read and deleted

    const int hits = server.hits("/addr.inf");
    const std::string before = SiteBaseUrl;
    EXPECT_FALSE(LoadSiteAddressPairs(false));
    EXPECT_EQ(server.hits("/addr.inf"), hits);  // nothing fetched again in the run
    EXPECT_EQ(SiteBaseUrl, before);
    EXPECT_TRUE(messages().empty());
}

// With quiet set, a failed fetch shows no box. Both calls return true and both fetch, so a failure
// is not remembered between calls.
TEST_F(SitePairs, AListNotFetchedIsReportedUnlessQuietAndTriedAgain) {
    server.remove("/addr.inf");
    EXPECT_TRUE(LoadSiteAddressPairs(true));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(LoadSiteAddressPairs(false));
    EXPECT_EQ(messages(), std::vector<std::string>{kServerDown});
    EXPECT_TRUE(SiteBaseUrl.empty());
    EXPECT_EQ(server.hits("/addr.inf"), 2);
}

// A wrong header gives the server-down box even when quiet. The pairs after it are still used, and
// the lone base gets an empty path.
TEST_F(SitePairs, AWrongHeaderIsReportedEvenWhenQuietAndItsPairsAreUsed) {
    server.serve("/addr.inf", "grindolet website addresses\r\nhttp://only\r\n");
    EXPECT_FALSE(LoadSiteAddressPairs(true));
    EXPECT_EQ(messages(), std::vector<std::string>{kServerDown});
    EXPECT_EQ(SiteBaseUrl, "http://only");
    EXPECT_EQ(SiteDataPath, "");
}

// A list that an earlier run fetched and never read (it ended first) is not
// this run's list: a fetch that fails now is told, and the old file goes.
TEST_F(SitePairs, AListLeftByAnEarlierRunIsNotReadWhenThisRunsFetchFails) {
    // Both modes run in turn, and a stale list is planted before each, so each must ignore and
    // delete it. That makes two fetches in all.
    server.remove("/addr.inf");
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        put("addr.inf", "GRINDOLET WEBSITE ADDRESSES\r\nhttp://stale\r\n/old/\r\n");
        const std::size_t before = messages().size();
        EXPECT_TRUE(LoadSiteAddressPairs(quiet));
        EXPECT_EQ(messagesAfter(before), quiet ? std::vector<std::string>{} : std::vector<std::string>{kServerDown});
        EXPECT_TRUE(SiteBaseUrl.empty());
        EXPECT_TRUE(SiteDataPath.empty());
        EXPECT_FALSE(exists("addr.inf"));
    }
    EXPECT_EQ(server.hits("/addr.inf"), 2);
}

// ---- the launcher ----

using Launcher = CompanionTest;

// The first click downloads the page into the cache, changes the button caption and hides the
// progress bar. The shell is asked to open the page on each click, two in all after the second
// one, which opens the cached copy without a fetch. Removing the cached copy makes the third click
// download again.
TEST_F(Launcher, ThePricePageIsDownloadedOnceThenOpenedFromTheCache) {
    server.serve("/site/data/prices.html", "<html>prices</html>");
    launcher->pricebuttonClick();
    EXPECT_EQ(server.hits("/site/data/prices.html"), 1);
    EXPECT_EQ(launcher->pricebutton->text(), "RuneScape Item Prices");
    EXPECT_TRUE(launcher->progress->isHidden());
    EXPECT_TRUE(exists("prices.html"));

    launcher->pricebuttonClick();
    EXPECT_EQ(server.hits("/site/data/prices.html"), 1);
    ASSERT_EQ(desktop->shellLog().size(), 2u);
    EXPECT_EQ(desktop->shellLog()[1].target, path("prices.html"));

    QFile::remove(QString::fromStdString(path("prices.html")));
    launcher->pricebuttonClick();
    EXPECT_EQ(server.hits("/site/data/prices.html"), 2);
}

// A page that was never downloaded is not handed to the shell (which could
// only report a missing file): the user is told that the download failed.
TEST_F(Launcher, AFailedPriceDownloadIsReportedAndNothingIsOpened) {
    // Rows of failure cases: a 404 for the page alone, and no address list at all. The offline row
    // adds the server-down box before the price box.
    const struct {
        const char* what;
        bool listServed;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no page on the site", true, {kPriceDownloadFailed}},
        {"offline", false, {kServerDown, kPriceDownloadFailed}},
    };
    // Answering 404 keeps the page missing on the site for both rows.
    testsupport::HttpServer::Reply missing;
    missing.status = 404;
    server.serve("/site/data/prices.html", missing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.listServed) server.remove("/addr.inf");
        // Clearing the pair forces each click to fetch the address list again.
        SiteBaseUrl.clear();
        SiteDataPath.clear();
        const std::size_t before = messages().size();
        launcher->pricebuttonClick();
        EXPECT_FALSE(exists("prices.html"));
        EXPECT_TRUE(desktop->shellLog().empty());
        EXPECT_EQ(messagesAfter(before), c.boxes);
        // The button keeps its first caption, because it changes only when a list has arrived.
        EXPECT_EQ(launcher->pricebutton->text(), "RuneScape Price Lists");  // no list came
        EXPECT_TRUE(launcher->progress->isHidden());
    }
}

// Whether the shell refuses at once or fails later, one box names the cached file's full path
// under the program's caption.
TEST_F(Launcher, APricePageNothingOpensIsNamedInAMessage) {
    put("prices.html", "<html>prices</html>");
    using Answer = platform::VirtualDesktop::ShellAnswer;
    for (const Answer answer : {Answer::Refuses, Answer::FailsLater}) {
        SCOPED_TRACE(answer == Answer::Refuses ? "refused at once" : "failing later");
        desktop->setShellAnswer(answer);
        const std::size_t before = messages().size();
        launcher->pricebuttonClick();
        // Lets a failure reported later by the shell arrive before the messages are counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(), "Could not open the file. Please open it by hand:\n\n" + path("prices.html"));
        EXPECT_EQ(desktop->dialogLog().back().caption, "Tomevault");
    }
}

// The first showing fills both monster widgets from the cached files without any download. The
// text shows with its CR LF endings turned into plain line breaks and no trailing break.
TEST_F(Launcher, TheFirstShowingLoadsTheCachedMonsterFiles) {
    put("monstersnames.txt", "Goblin\r\nRat\r\n");
    put("monsterstext.txt", "GOBLIN:\r\nLevel 2\r\n-\r\n");
    launcher->show();
    ASSERT_EQ(monsters->monsterlist->count(), 2);
    EXPECT_EQ(monsters->monsterlist->item(1)->text(), "Rat");
    EXPECT_EQ(monsters->monstertext->toPlainText(), "GOBLIN:\nLevel 2\n-");
    EXPECT_EQ(server.hits("/site/data/monstersnames.inf"), 0);
}

// A cached monster file that is there but cannot be read is named with the
// reason, and one far larger than any monster list is not read at all.
TEST_F(Launcher, ACachedMonsterFileThatCannotBeReadIsNamedAndSkipped) {
    // A sparse file of 1 GiB is far beyond the 33554432-byte limit (32 MiB). Reading less than 16
    // MiB proves its content was not read, only its size.
    put("monstersnames.txt", "Goblin\r\nRat\r\n");
    ASSERT_TRUE(testsupport::makeSparseFile(path("monsterstext.txt"), testsupport::kOneGiB, "GOBLIN:\r\n"));
    const long long read = testsupport::bytesReadSoFar();
    launcher->show();
    EXPECT_LT(testsupport::bytesReadSoFar() - read, 16LL << 20);
    EXPECT_EQ(messages(), std::vector<std::string>{"The monster file " + path("monsterstext.txt") +
                                                   " was not loaded. It is 1073741824 bytes long, more than any file "
                                                   "Tomevault reads (33554432 bytes)."});
    EXPECT_TRUE(monsters->monstertext->toPlainText().isEmpty());
    EXPECT_EQ(monsters->monsterlist->count(), 2);  // the names were read all the same

    // Replacing the names file with a folder makes loadSavedNames report that it is not a regular
    // file. The two rows already listed stay.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("monstersnames.txt"))));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path("monstersnames.txt"))));
    monsters->loadSavedNames();
    EXPECT_EQ(messages().back(),
              "The monster file " + path("monstersnames.txt") + " was not loaded. It is not a regular file.");
    EXPECT_EQ(monsters->monsterlist->count(), 2);
}

// Files that are simply not there yet (a first run, an erased cache) are no
// fault: the first showings of the launcher and the world map say nothing of
// them; the map shows without the picture and the built-in key stays.
TEST_F(Launcher, FilesNotThereYetGiveNoErrorBoxAtTheFirstShowings) {
    // Each row names the files cached besides maps/main.wrld and what must then show. The list has
    // 2 rows when no names file is cached and 3 with the three cached names. Without key.gif the
    // built-in key of 440 by 40 stays, and without main.gif the map shows no picture.
    const struct {
        const char* what;
        std::vector<std::string> present;  // besides maps/main.wrld
        int names;                         // rows of the monster list
        bool mapPicture, builtInKey;
    } cases[] = {
        {"nothing cached", {}, 2, false, true},
        {"monster names only", {"monstersnames.txt"}, 3, false, true},
        {"monster text only", {"monsterstext.txt"}, 2, false, true},
        {"no key", {"maps/main.gif", "maps/inset.gif"}, 2, true, true},
        {"no map picture or inset", {"maps/key.gif"}, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous row cached, so each row starts from only its own files.
        for (const char* file : {"monstersnames.txt", "monsterstext.txt"}) QFile::remove(QString::fromStdString(path(file)));
        QDir(QString::fromStdString(path("maps"))).removeRecursively();
        // The main map is always cached, so its point and description show in every row.
        put("maps/main.wrld", writeMapFile("main.gif", "inset.gif", {"The whole world."}, {TMapPoint{"Town", "", 1, 1, 9, 9, 0}}));
        const std::map<std::string, std::string> contents = {
            {"monstersnames.txt", "Goblin\r\nRat\r\nCow\r\n"},
            {"monsterstext.txt", "GOBLIN:\r\nLevel 2\r\n-\r\n"},
            {"maps/main.gif", solidGif(60, 50)},
            {"maps/inset.gif", solidGif(30, 20)},
            {"maps/key.gif", solidGif(100, 10)},
        };
        for (const std::string& file : c.present) put(file, contents.at(file));
        // Windows made afresh: each shows for its first time.
        runescapemap = nullptr;
        worldMap = std::make_unique<Trunescapemap>();
        runescapemap = worldMap.get();
        Monsters = nullptr;
        monsters = std::make_unique<TMonsters>();
        Monsters = monsters.get();
        mainform = nullptr;
        launcher = std::make_unique<Tmainform>();
        mainform = launcher.get();
        const std::size_t before = messages().size();

        launcher->show();
        // JLAqua1Click shows the world map, and settle lets its first-showing work run before
        // anything is checked.
        launcher->JLAqua1Click();
        settle();

        EXPECT_EQ(messagesAfter(before), std::vector<std::string>{});
        EXPECT_EQ(monsters->monsterlist->count(), c.names);
        EXPECT_EQ(worldMap->MapPoints.size(), 1u);
        EXPECT_EQ(worldMap->Text->toPlainText(), "The whole world.");
        EXPECT_EQ(worldMap->Map->pixmap().isNull(), !c.mapPicture);
        EXPECT_EQ(worldMap->key->pixmap().size(), c.builtInKey ? QSize(440, 40) : QSize(100, 10));
        // A missing picture at the first showing must not trigger a download either.
        EXPECT_EQ(server.hits("/site/maps/main.gif"), 0);
        worldMap->hide();
        launcher->hide();
    }
}

// ---- the monster list ----

using MonsterList = CompanionTest;

// The link downloads both files. Choosing Goblin shows its entry without the empty line and the
// dash line, and swaps the list for the display and OK button; OK swaps them back. The Rat entry
// has no dash line after it, so choosing it shows nothing and the list stays.
TEST_F(MonsterList, TheLinkDownloadsBothFilesAndAChosenNameShowsItsEntry) {
    server.serve("/site/data/monsterstext.inf", "GOBLIN:\r\nLevel 2\r\n\r\nDrops bones\r\n--------\r\nRAT:\r\n");
    server.serve("/site/data/monstersnames.inf", "Goblin\r\nRat\r\n");
    monsters->show();
    monsters->MonsterdownloadlinkClick();
    EXPECT_EQ(monsters->Monsterdownloadlink->text(), "New Monster information downloaded!");
    ASSERT_EQ(monsters->monsterlist->count(), 2);

    monsters->monsterlist->setCurrentRow(0);
    EXPECT_EQ(monsters->monsterdisplay->toPlainText(), "GOBLIN:\nLevel 2\nDrops bones");
    EXPECT_FALSE(monsters->monsterdisplay->isHidden());
    EXPECT_FALSE(monsters->Monsterok->isHidden());
    EXPECT_TRUE(monsters->monsterlist->isHidden());

    monsters->MonsterokClick();
    EXPECT_FALSE(monsters->monsterlist->isHidden());
    EXPECT_TRUE(monsters->monsterdisplay->isHidden());

    // The last entry has no dash line: nothing is shown.
    monsters->monsterlist->setCurrentRow(1);
    EXPECT_TRUE(monsters->monsterdisplay->isHidden());
    EXPECT_FALSE(monsters->monsterlist->isHidden());
}

// Before any download the list holds only instruction lines, and choosing one shows no entry.
TEST_F(MonsterList, BeforeAnyDownloadTheInstructionLinesShowNothing) {
    monsters->monsterlist->setCurrentRow(0);
    EXPECT_TRUE(monsters->monsterdisplay->isHidden());
}

// The link tells of a download only when both files arrived; a failed one
// can be tried again from the same link.
TEST_F(MonsterList, TheLinkSaysWhenTheDownloadFailed) {
    // The rows run in order on one window and share the cache. A failed names download reloads the
    // names cached by the row before, which gives 1 in the third row.
    const struct {
        const char* what;
        bool listServed;
        bool textServed;
        bool namesServed;
        const char* link;
        int names;
    } cases[] = {
        {"site down", false, false, false, kMonstersNotDownloaded, 2},
        {"no text on the site", true, false, true, kMonstersNotDownloaded, 1},
        // The names that the row before cached stay when the new ones fail.
        {"no names on the site", true, true, false, kMonstersNotDownloaded, 1},
        {"both there", true, true, true, kMonstersDownloaded, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list points at the loopback server's /site with data path /data/, the addresses the
        // monster files are served from.
        if (c.listServed)
            server.serve("/addr.inf", "GRINDOLET WEBSITE ADDRESSES\r\n" + server.url("/site") + "\r\n/data/\r\n");
        else
            server.remove("/addr.inf");
        if (c.textServed) server.serve("/site/data/monsterstext.inf", "RAT:\r\nLevel 1\r\n-\r\n");
        else server.remove("/site/data/monsterstext.inf");
        if (c.namesServed) server.serve("/site/data/monstersnames.inf", "Rat\r\n");
        else server.remove("/site/data/monstersnames.inf");
        SiteBaseUrl.clear();
        SiteDataPath.clear();
        // The list is reset to two lines each time, so a count of 1 can only come from names read
        // from the site or its cache.
        monsters->setMonsterNames({"You need to click", "the link"});
        monsters->MonsterdownloadlinkClick();
        EXPECT_EQ(monsters->Monsterdownloadlink->text(), c.link);
        EXPECT_EQ(monsters->monsterlist->count(), c.names);
    }
}

// ---- the world map ----

class WorldMap : public CompanionTest {
protected:
    // Caches a main map whose three points link to town.wrld, to nothing and to notes.wrld.
    // town.wrld has the BLANK background, and notes.wrld has an empty one, which makes it a
    // description-only map.
    void SetUp() override {
        CompanionTest::SetUp();
        put("maps/main.gif", solidGif(600, 500));
        put("maps/key.gif", solidGif(300, 30));
        put("maps/main.wrld", mapText("main.gif", "", {"The whole world."},
                                      {place("Town", "town.wrld"), place("Field", ""), place("Notes", "notes.wrld")}));
        put("maps/town.wrld", mapText("BLANK", "", {"A town."}, {place("Shop", "", 5, 5)}));
        put("maps/notes.wrld", mapText("", "", {"Only words."}, {place("Skipped", "")}));
    }
    // Showing queues the first loading; settle runs it before the caller checks anything.
    void open() {
        worldMap->show();
        settle();
    }
    QString description() const { return worldMap->Text->toPlainText(); }
    // keyClicks sends real key events, so the editor's typed-word watch sees each letter.
    void typeWord(QWidget* into, const QString& word) { QTest::keyClicks(into, word); }
};

// Shapes are named POINT plus their 1-based position. Each shape's geometry is the record's left,
// top, width and height. The cached main map is used, so nothing is fetched.
TEST_F(WorldMap, ShowingStartsAtTheMainMapWithItsPointsPictureAndKey) {
    open();
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));
    ASSERT_EQ(worldMap->MapPoints.size(), 3u);
    ASSERT_EQ(worldMap->PointShapes.size(), 3u);
    EXPECT_EQ(worldMap->PointShapes[2]->objectName(), "POINT3");
    EXPECT_EQ(worldMap->PointShapes[0]->geometry(), QRect(10, 20, 30, 20));
    EXPECT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));
    EXPECT_EQ(worldMap->key->pixmap().size(), QSize(300, 30));
    EXPECT_EQ(description(), "The whole world.");
    EXPECT_EQ(worldMap->windowTitle(), "RuneScape World Map");
    EXPECT_EQ(server.hits("/site/maps/main.wrld"), 0);
}

// The first showing lays the window out for the pictures it shows: the home
// map's inset with the description below it, and the key at the bottom at
// its own height, exactly as a later load of the same map does.
TEST_F(WorldMap, TheFirstShowingLaysOutTheInsetAndKeyAsALaterLoadDoes) {
    // An inset of 200 by 150 under a top of 32 puts the description at 32 + 150 + 4 = 186. The key
    // is 60 high and flush with the bottom, and the scroll area ends 4 pixels above it.
    // Mainmap1Click must give the same rectangles, and the first showing leaves MapModified false.
    put("maps/inset.gif", solidGif(200, 150));
    put("maps/key.gif", solidGif(500, 60));
    put("maps/main.wrld", mapText("main.gif", "inset.gif", {"The whole world."}, {place("Town", "town.wrld")}));
    open();
    const auto layout = [this] {
        return std::vector<QRect>{worldMap->scroll->geometry(), worldMap->inset->geometry(),
                                  worldMap->Text->geometry(), worldMap->key->geometry()};
    };
    const std::vector<QRect> first = layout();
    EXPECT_EQ(worldMap->inset->pixmap().size(), QSize(200, 150));
    EXPECT_EQ(worldMap->Text->y(), 32 + 150 + 4);
    EXPECT_EQ(worldMap->key->height(), 60);
    EXPECT_EQ(worldMap->key->geometry().bottom() + 1, worldMap->centralWidget()->height());
    EXPECT_EQ(worldMap->scroll->height(), worldMap->key->y() - 4);
    EXPECT_FALSE(worldMap->MapModified);

    worldMap->Mainmap1Click();
    EXPECT_EQ(layout(), first);
    EXPECT_EQ(worldMap->inset->pixmap().size(), QSize(200, 150));
}

// A picture that is there but cannot be read is named with the reason; the
// map itself loads and the picture on screen stays.
TEST_F(WorldMap, APictureThatCannotBeReadIsNamedAndTheMapStillLoads) {
    open();
    // A folder named inset.gif and a background one byte over the limit (33554433) are each named
    // with their reason, background first. loadmap still returns true and shows the description
    // and points. The old 600 by 500 picture stays, and less than 16 MiB is read.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(mapsPath("inset.gif"))));
    ASSERT_TRUE(testsupport::makeSparseFile(mapsPath("huge.gif"), kCompanionFileLimit + 1,
                                            QByteArray::fromStdString(solidGif(20, 10))));
    put("maps/other.wrld", mapText("huge.gif", "inset.gif", {"Other."}, {place("A", "")}));
    const long long read = testsupport::bytesReadSoFar();
    EXPECT_TRUE(worldMap->loadmap(mapsPath("other.wrld")));
    EXPECT_LT(testsupport::bytesReadSoFar() - read, 16LL << 20);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Cannot read the picture file " + mapsPath("huge.gif") +
                                  ". It is 33554433 bytes long, more than any file Tomevault reads (33554432 bytes).",
                              "Cannot read the picture file " + mapsPath("inset.gif") + ". It is not a regular file."}));
    EXPECT_EQ(description(), "Other.");
    EXPECT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));  // the picture before stays
    EXPECT_EQ(worldMap->MapPoints.size(), 1u);
}

// The linked map loads only after the mouse event returns, which settle lets happen.
// PreviousMapFile then records the map that was left.
TEST_F(WorldMap, APointOpensItsLinkedMapOnceItsEventIsOver) {
    open();
    worldMap->PointMouseDown(worldMap->PointShapes[0], Qt::LeftButton, {});
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));  // not while the shape's event runs
    settle();
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("town.wrld"));
    EXPECT_EQ(worldMap->PreviousMapFile, mapsPath("main.wrld"));
    // "BLANK": no picture, but its points.
    EXPECT_TRUE(worldMap->Map->pixmap().isNull());
    ASSERT_EQ(worldMap->MapPoints.size(), 1u);
    EXPECT_EQ(worldMap->MapPoints[0].Caption, "Shop");
}

// A map with an empty background replaces only the description. The points and picture of
// main.wrld stay.
TEST_F(WorldMap, ADescriptionOnlyMapKeepsThePictureAndPoints) {
    open();
    worldMap->PointMouseDown(worldMap->PointShapes[2], Qt::LeftButton, {});
    settle();
    EXPECT_EQ(description(), "Only words.");
    EXPECT_EQ(worldMap->MapPoints.size(), 3u);
    EXPECT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));
}

// The empty link does nothing. "../addr.wrld" is not a bare name, so it is refused with one box
// naming it, although a file of that name exists one folder up.
TEST_F(WorldMap, APointWithoutALinkOrWithAPathForALinkOpensNothing) {
    put("maps/main.wrld", mapText("main.gif", "", {}, {place("Field", ""), place("Escape", "../addr.wrld")}));
    put("addr.wrld", mapText("BLANK", "", {"outside"}, {}));
    open();
    worldMap->PointMouseDown(worldMap->PointShapes[0], Qt::LeftButton, {});
    worldMap->PointMouseDown(worldMap->PointShapes[1], Qt::LeftButton, {});
    settle();
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("../addr.wrld"), std::string::npos);
}

// With the maps folder gone, one question is asked. On Yes, main.wrld and its background, inset
// and key are each fetched once and cached. The status reports completion and no status stays
// pinned.
TEST_F(WorldMap, AMissingMainMapIsDownloadedWithItsPicturesAndKeyWhenTheUserAgrees) {
    QDir(QString::fromStdString(path("maps"))).removeRecursively();
    server.serve("/site/maps/main.wrld", mapText("main.gif", "inset.gif", {"Fetched."}, {place("Town", "town.wrld")}));
    server.serve("/site/maps/main.gif", solidGif(200, 100));
    server.serve("/site/maps/inset.gif", solidGif(50, 40));
    server.serve("/site/maps/key.gif", solidGif(120, 20));
    answer(DialogButton::Yes);
    open();
    EXPECT_EQ(messages(), std::vector<std::string>{"The RuneScape maps need to be downloaded. Do you want to do this now?"});
    for (const char* file : {"main.wrld", "main.gif", "inset.gif", "key.gif"}) {
        EXPECT_EQ(server.hits(std::string("/site/maps/") + file), 1) << file;
        EXPECT_TRUE(exists(std::string("maps/") + file)) << file;
    }
    EXPECT_EQ(worldMap->Map->pixmap().size(), QSize(200, 100));
    EXPECT_EQ(worldMap->key->pixmap().size(), QSize(120, 20));
    EXPECT_EQ(worldMap->status->text(), "Downloading complete!");
    EXPECT_TRUE(worldMap->StickyStatus.empty());
    EXPECT_EQ(description(), "Fetched.");
}

// Answering No closes the window before anything is fetched.
TEST_F(WorldMap, RefusingTheDownloadClosesTheWindow) {
    QDir(QString::fromStdString(path("maps"))).removeRecursively();
    answer(DialogButton::No);
    open();
    EXPECT_FALSE(worldMap->isVisible());
    EXPECT_EQ(server.hits("/site/maps/main.wrld"), 0);
}

// A map neither cached nor served leaves the current map and its points. It gives one box and a
// short status line, and nothing is cached under its name. StickyStatus is empty, so hovering a
// point shows its caption again.
TEST_F(WorldMap, AMapThatCannotBeFetchedLeavesTheMapAndSaysSo) {
    open();
    const std::size_t before = messages().size();
    worldMap->loadmap(mapsPath("gone.wrld"));
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));
    EXPECT_EQ(worldMap->MapPoints.size(), 3u);
    EXPECT_EQ(messagesAfter(before), std::vector<std::string>{notDownloaded("gone.wrld")});
    EXPECT_EQ(worldMap->status->text(), "The map gone.wrld could not be downloaded.");
    // No download goes on: the points' captions show again.
    EXPECT_TRUE(worldMap->StickyStatus.empty());
    ShowMapStatus("Town", 0);
    EXPECT_EQ(worldMap->status->text(), "Town");
    EXPECT_FALSE(exists("maps/gone.wrld"));
}

// For both a BLANK and a real background, the top-left and bottom-right pixels of each shape in
// the grabbed window must be its outline colour. That means nothing covers them, even for the
// quest point at (620, 480), which lies past the 600 by 500 picture. The 1000 by 800 size keeps
// both shapes in view.
TEST_F(WorldMap, EveryMapDrawsItsPointsOverWhatItsPictureShows) {
    // Each point's outline, on the window as the user sees it: the first a red
    // one, the second a lime quest point beyond the picture's edge.
    const std::vector<TMapPoint> points{place("Town", ""), TMapPoint{"Hall", "", 620, 480, 40, 30, kQuestPoint}};
    for (const char* background : {"BLANK", "main.gif"}) {
        put("maps/main.wrld", mapText(background, "", {}, points));
        worldMap->resize(1000, 800);
        open();
        worldMap->loadmap(mapsPath("main.wrld"));
        settle();
        const QImage shot = worldMap->grab().toImage();
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0)};
        ASSERT_EQ(worldMap->PointShapes.size(), 2u) << background;
        for (std::size_t i = 0; i < 2; ++i) {
            const PointShape* shape = worldMap->PointShapes[i];
            for (const QPoint corner : {QPoint(0, 0), QPoint(shape->width() - 1, shape->height() - 1)}) {
                const QPoint at = shape->mapTo(worldMap.get(), corner);
                ASSERT_TRUE(shot.rect().contains(at)) << background << " point " << i;
                EXPECT_EQ(shot.pixelColor(at), colours[i]) << background << " point " << i;
            }
        }
        worldMap->hide();
    }
}

// The rows share one window in edit mode. Before each, main.wrld is reloaded and MapModified set.
// A failed fetch gives its boxes once, keeps the unsaved flag and leaves main.wrld current.
TEST_F(WorldMap, AMapThatCannotBeFetchedIsReportedOnceAndEndsTheOperation) {
    const std::string wildernessError = notDownloaded("wilderness.wrld");
    const std::string linkError = notDownloaded("a.wrld");
    put("maps/main.wrld", mapText("main.gif", "", {}, {place("A", "a.wrld"), place("B", "b.wrld")}));
    struct Case {
        const char* name;
        bool listServed;
        std::function<void(Trunescapemap&)> action;
        std::vector<std::string> boxes;
    } cases[] = {
        {"wilderness, site down", false, [](Trunescapemap& m) { m.Wilderness1Click(); },
         {kServerDown, wildernessError}},
        {"wilderness, map missing on the site", true, [](Trunescapemap& m) { m.Wilderness1Click(); },
         {wildernessError}},
        // The first link that cannot be fetched ends it: b.wrld is not tried.
        {"all maps", true, [this](Trunescapemap& m) {
             // The Yes is queued inside the action, so it answers the download-all question rather
             // than an earlier box.
             answer(DialogButton::Yes);
             m.Downloadallmaps1Click();
         },
         {"Do you want to download all of the world map files (It may take some time)?", linkError}},
    };
    open();
    worldMap->setEditing(true);
    for (const Case& c : cases) {
        if (c.listServed)
            server.serve("/addr.inf", "GRINDOLET WEBSITE ADDRESSES\r\n" + server.url("/site") + "\r\n/data/\r\n");
        else
            server.remove("/addr.inf");
        SiteBaseUrl.clear();
        SiteDataPath.clear();
        worldMap->loadmap(mapsPath("main.wrld"));
        worldMap->MapModified = true;
        const std::size_t before = messages().size();
        c.action(*worldMap);
        EXPECT_EQ(messagesAfter(before), c.boxes) << c.name;
        EXPECT_TRUE(worldMap->MapModified) << c.name;  // the changes on screen are still unsaved
        EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld")) << c.name;
    }
    EXPECT_EQ(server.hits("/site/maps/b.wrld"), 0);
}

TEST_F(WorldMap, AFirstShowingWhoseDownloadFailsShowsTheServerDownMessageAndOneError) {
    // With no cached maps and no address list, the first showing asks, then reports the server
    // down and the missing main map. A later Mainmap1Click fetches the list again and reports both
    // again.
    QDir(QString::fromStdString(path("maps"))).removeRecursively();
    server.remove("/addr.inf");
    answer(DialogButton::Yes);
    open();
    EXPECT_EQ(messages(), (std::vector<std::string>{"The RuneScape maps need to be downloaded. Do you want to do this now?",
                                                    kServerDown, notDownloaded("main.wrld")}));
    const std::size_t before = messages().size();
    worldMap->Mainmap1Click();
    EXPECT_EQ(messagesAfter(before), (std::vector<std::string>{kServerDown, notDownloaded("main.wrld")}));
}

// The download takes "BLANK" in any case for no picture: it fetches nothing
// by that name and empties the picture and the inset on screen.
TEST_F(WorldMap, ADownloadedMapNamingBlankInAnyCaseFetchesAndShowsNoPictures) {
    // Both spellings are served, so any fetch under those names would show up in the hit counts.
    put("maps/inset.gif", solidGif(50, 40));
    put("maps/main.wrld", mapText("main.gif", "inset.gif", {}, {}));
    server.serve("/site/maps/lower.wrld", mapText("blank", "Blank", {"Fetched."}, {place("Shop", "")}));
    for (const char* name : {"blank", "Blank"}) server.serve(std::string("/site/maps/") + name, solidGif(20, 10));
    open();
    worldMap->loadmap(mapsPath("main.wrld"));  // the first showing leaves the inset out
    ASSERT_FALSE(worldMap->Map->pixmap().isNull());
    ASSERT_FALSE(worldMap->inset->pixmap().isNull());
    worldMap->loadmap(mapsPath("lower.wrld"));
    EXPECT_EQ(description(), "Fetched.");
    EXPECT_TRUE(worldMap->Map->pixmap().isNull());
    EXPECT_TRUE(worldMap->inset->pixmap().isNull());
    EXPECT_EQ(server.hits("/site/maps/blank"), 0);
    EXPECT_EQ(server.hits("/site/maps/Blank"), 0);
    EXPECT_TRUE(messages().empty());
}

// mapAddress percent-escapes names: a space becomes %20, "#" %23, "?" %3F and "%" %25, and each
// non-ASCII letter one Latin-1 byte such as %E4. A name read from a map that already holds "%20"
// is escaped again as %2520 and cached under its literal name.
TEST_F(WorldMap, MapNamesAreEscapedInTheSiteAddress) {
    const struct {
        const char* name;
        const char* address;
    } cases[] = {
        {"main.wrld", "/site/maps/main.wrld"},
        {"my map #1.wrld", "/site/maps/my%20map%20%231.wrld"},
        // Map files and the site name files in Latin-1, one byte a letter.
        {"F\u00e4hre?.wrld", "/site/maps/F%E4hre%3F.wrld"},
        {"50%.gif", "/site/maps/50%25.gif"},
    };
    SiteBaseUrl = server.url("/site");
    for (const auto& c : cases) EXPECT_EQ(Trunescapemap::mapAddress(c.name), server.url(c.address)) << c.name;

    server.serve("/site/maps/my%20map%20%231.wrld", mapText("BLANK", "in%20set.gif", {"Fetched."}, {}));
    server.serve("/site/maps/in%2520set.gif", solidGif(20, 10));
    open();
    worldMap->loadmap(mapsPath("my map #1.wrld"));
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("my map #1.wrld"));
    EXPECT_EQ(description(), "Fetched.");
    EXPECT_EQ(server.hits("/site/maps/in%2520set.gif"), 1);
    EXPECT_TRUE(exists("maps/in%20set.gif"));

    // A link read from a map file is fetched under its Latin-1 name and kept
    // in the maps folder under the name the program shows (UTF-8).
    put("maps/main.wrld", mapText("main.gif", "", {}, {place("Ferry", "F\u00e4hre.wrld")}));
    // The link and inset name in this map are Latin-1 bytes, fetched as %E4 and %FC but cached
    // under their UTF-8 names.
    server.serve("/site/maps/F%E4hre.wrld", mapText("BLANK", "Gr\u00fcn.gif", {"Across."}, {}));
    server.serve("/site/maps/Gr%FCn.gif", solidGif(20, 10));
    worldMap->loadmap(mapsPath("main.wrld"));
    worldMap->PointMouseDown(worldMap->PointShapes[0], Qt::LeftButton, {});
    settle();
    EXPECT_EQ(description(), "Across.");
    EXPECT_EQ(server.hits("/site/maps/F%E4hre.wrld"), 1);
    EXPECT_EQ(server.hits("/site/maps/Gr%FCn.gif"), 1);
    EXPECT_TRUE(exists("maps/F\u00e4hre.wrld"));
    EXPECT_TRUE(exists("maps/Gr\u00fcn.gif"));
    EXPECT_EQ(worldMap->inset->pixmap().size(), QSize(20, 10));
    EXPECT_TRUE(messages().empty());
}

// Only a.wrld and b.wrld are fetched. c.wrld is already cached, and the point without a link is
// skipped. Afterwards the main map and its four points are still on screen.
TEST_F(WorldMap, DownloadingAllMapsFetchesOnlyTheMissingLinkedMaps) {
    put("maps/main.wrld", mapText("main.gif", "", {}, {place("A", "a.wrld"), place("B", "b.wrld"), place("C", "c.wrld"),
                                                       place("No link", "")}));
    put("maps/c.wrld", mapText("BLANK", "", {}, {}));
    for (const char* name : {"a.wrld", "b.wrld", "c.wrld"})
        server.serve(std::string("/site/maps/") + name, mapText("BLANK", "BLANK", {name}, {}));
    open();
    answer(DialogButton::Yes);
    worldMap->Downloadallmaps1Click();
    EXPECT_EQ(server.hits("/site/maps/a.wrld"), 1);
    EXPECT_EQ(server.hits("/site/maps/b.wrld"), 1);
    EXPECT_EQ(server.hits("/site/maps/c.wrld"), 0);
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));
    EXPECT_EQ(worldMap->MapPoints.size(), 4u);
}

TEST_F(WorldMap, ProgressShowsItsPercentAndCompletion) {
    // doProgress takes total then done: 370 of 1000 shows 37%. At completion the caption says so
    // and the bar goes back to 0.
    worldMap->doProgress(1000, 370);
    EXPECT_EQ(worldMap->downloadcaption->text(), "Downloading.. 37%");
    EXPECT_EQ(worldMap->progress->value(), 37);
    worldMap->doProgress(1000, 1000);
    EXPECT_EQ(worldMap->downloadcaption->text(), "Download Complete!");
    EXPECT_EQ(worldMap->progress->value(), 0);
}

// Hiding the key lets the description reach the bottom. With the inset top at 32, an inset leaving
// 64 pixels keeps its height. One leaving 63 is shown at bottom - 32 - 64, so the description
// keeps 64 pixels, placed 4 below the inset with a 4-pixel margin under it.
TEST_F(WorldMap, TheInsetIsStretchedOnlyWhenTheDescriptionWouldGetLessThan64Pixels) {
    open();
    worldMap->keybuttonClick();  // key hidden: the description reaches the status bar
    const int bottom = worldMap->centralWidget()->height();
    for (const auto& [room, stretched] : {std::pair{64, false}, std::pair{63, true}}) {
        const int height = bottom - 32 - room;
        put("maps/inset.gif", solidGif(100, height));
        put("maps/main.wrld", mapText("main.gif", "inset.gif", {"x"}, {}));
        worldMap->loadmap(mapsPath("main.wrld"));
        const int shown = stretched ? bottom - 32 - 64 : height;
        EXPECT_EQ(worldMap->inset->height(), shown) << room;
        EXPECT_EQ(worldMap->Text->y(), 32 + shown + 4) << room;
        EXPECT_EQ(worldMap->Text->height(), bottom - (32 + shown + 4) - 4) << room;
    }
}

// Refresh renews the pictures; the description stays where the user read it,
// while loading a map again starts it from the top.
TEST_F(WorldMap, RefreshKeepsTheDescriptionsPlace) {
    // Eighty lines make the description scroll. The cursor goes to the end and the view to half
    // the range.
    std::vector<std::string> lines;
    for (int i = 1; i <= 80; ++i) lines.push_back("Line " + std::to_string(i) + " of the description.");
    const std::string map = mapText("main.gif", "inset.gif", lines, {place("Town", "town.wrld")});
    put("maps/inset.gif", solidGif(120, 90));
    put("maps/main.wrld", map);
    // Every file of the main map is served, so Refresh can fetch each one. main.wrld comes back as
    // the same text.
    for (const char* file : {"main.wrld", "main.gif", "inset.gif", "key.gif"})
        server.serve(std::string("/site/maps/") + file, std::string(file) == "main.wrld" ? map
                                                         : std::string(file) == "inset.gif" ? solidGif(120, 90)
                                                                                             : solidGif(300, 30));
    open();
    QScrollBar* bar = worldMap->Text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTextCursor reading = worldMap->Text->textCursor();
    reading.movePosition(QTextCursor::End);
    worldMap->Text->setTextCursor(reading);
    bar->setValue(bar->maximum() / 2);
    const int position = reading.position();
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);

    // Refresh fetches the inset and key again, but keeps the cursor and scroll position. Loading
    // the map again puts both back to 0.
    worldMap->refreshbuttonClick();
    EXPECT_EQ(server.hits("/site/maps/inset.gif"), 1);
    EXPECT_EQ(server.hits("/site/maps/key.gif"), 1);
    EXPECT_EQ(worldMap->Text->textCursor().position(), position);
    EXPECT_EQ(bar->value(), scrolled);

    worldMap->loadmap(mapsPath("main.wrld"));
    EXPECT_EQ(worldMap->Text->textCursor().position(), 0);
    EXPECT_EQ(bar->value(), 0);
}

// The site cannot give the map now: the cached copy, which the user may have
// edited, stays as it is.
TEST_F(WorldMap, AFailedRefreshKeepsTheCachedMap) {
    // Nothing is served for main.wrld, so the refresh fails and the cached file must keep its
    // exact bytes.
    const std::string map = mapText("BLANK", "BLANK", {"Edited by hand."}, {place("Town", "town.wrld")});
    put("maps/main.wrld", map);
    open();
    worldMap->refreshbuttonClick();
    std::string why;
    const std::optional<std::string> kept = readWholeFile(mapsPath("main.wrld"), &why);
    ASSERT_TRUE(kept.has_value()) << why;
    EXPECT_EQ(*kept, map);
}

// The site lacks one picture of a map: the map shows without it, the picture
// is named in a box and in the status, no completion is claimed, and the
// new map's points never stand on the picture of the map before it, neither
// after the download nor when the map is opened again from the cache.
TEST_F(WorldMap, APictureThatCannotBeDownloadedIsNamedAndNoOtherMapsPictureStaysUnderTheMap) {
    // In each row one picture answers 404. A copy kept from before is shown in place of the
    // missing background, and a missing inset leaves none rather than the main map's one. On the
    // refresh row the cached key of 300 by 30 stays. Reopening the new map from the cache gives
    // the same pictures with no box.
    const struct {
        const char* what;
        const char* missing;  // answered 404 by the site
        bool keptCopy;        // a copy of it from an earlier download is in the maps folder
        bool refresh;         // Refresh Map on the main map instead of opening a new map
        QSize map, inset, key;
    } cases[] = {
        {"background", "new.gif", false, false, {0, 0}, {70, 60}, {300, 30}},
        {"background kept from before", "new.gif", true, false, {90, 80}, {70, 60}, {300, 30}},
        {"inset", "newinset.gif", false, false, {200, 100}, {0, 0}, {300, 30}},
        {"key picture", "key.gif", false, true, {600, 500}, {50, 40}, {300, 30}},
    };
    const std::string main = mapText("main.gif", "inset.gif", {"The whole world."}, {place("Town", "town.wrld")});
    put("maps/main.wrld", main);
    put("maps/inset.gif", solidGif(50, 40));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.serve("/site/maps/main.wrld", main);
        server.serve("/site/maps/main.gif", solidGif(600, 500));
        server.serve("/site/maps/inset.gif", solidGif(50, 40));
        server.serve("/site/maps/key.gif", solidGif(120, 20));
        server.serve("/site/maps/new.wrld", mapText("new.gif", "newinset.gif", {"New."}, {place("Gate", "")}));
        server.serve("/site/maps/new.gif", solidGif(200, 100));
        server.serve("/site/maps/newinset.gif", solidGif(70, 60));
        server.remove(std::string("/site/maps/") + c.missing);
        // Removes the new map's cached files so each row downloads them afresh.
        for (const char* file : {"new.wrld", "new.gif", "newinset.gif"}) QFile::remove(QString::fromStdString(mapsPath(file)));
        if (c.keptCopy) put(std::string("maps/") + c.missing, solidGif(90, 80));
        // Each row starts on main.wrld with its 600 by 500 picture and 50 by 40 inset, so a
        // picture left over would be seen.
        worldMap->loadmap(mapsPath("main.wrld"));
        ASSERT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));
        ASSERT_EQ(worldMap->inset->pixmap().size(), QSize(50, 40));
        const std::size_t before = messages().size();

        if (c.refresh) worldMap->refreshbuttonClick();
        else EXPECT_TRUE(worldMap->loadmap(mapsPath("new.wrld")));

        const std::string map = c.refresh ? "main.wrld" : "new.wrld";
        EXPECT_EQ(messagesAfter(before),
                  std::vector<std::string>{"The picture " + std::string(c.missing) + " of the map " + map +
                                           " could not be downloaded. Check your Internet connection and try "
                                           "Refresh Map again."});
        EXPECT_EQ(worldMap->status->text().toStdString(),
                  "The picture " + std::string(c.missing) + " could not be downloaded.");
        EXPECT_TRUE(worldMap->StickyStatus.empty());
        EXPECT_EQ(worldMap->downloadcaption->text().toStdString(), "");
        EXPECT_EQ(worldMap->progress->value(), 0);
        EXPECT_EQ(worldMap->Map->pixmap().size(), c.map);
        EXPECT_EQ(worldMap->inset->pixmap().size(), c.inset);
        EXPECT_EQ(worldMap->key->pixmap().size(), c.key);
        EXPECT_EQ(worldMap->CurrentMapFile, mapsPath(map));
        ASSERT_EQ(worldMap->MapPoints.size(), 1u);
        EXPECT_EQ(worldMap->MapPoints[0].Caption, c.refresh ? "Town" : "Gate");
        if (c.refresh) continue;

        // Back on the main map, then the new one again from the cache, its
        // picture still not there: the same, without a word.
        EXPECT_TRUE(worldMap->loadmap(mapsPath("main.wrld")));
        ASSERT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));
        ASSERT_EQ(worldMap->inset->pixmap().size(), QSize(50, 40));
        const std::size_t reopened = messages().size();
        EXPECT_TRUE(worldMap->loadmap(mapsPath("new.wrld")));
        EXPECT_EQ(messagesAfter(reopened), std::vector<std::string>{});
        EXPECT_EQ(worldMap->Map->pixmap().size(), c.map);
        EXPECT_EQ(worldMap->inset->pixmap().size(), c.inset);
        ASSERT_EQ(worldMap->MapPoints.size(), 1u);
        EXPECT_EQ(worldMap->MapPoints[0].Caption, "Gate");
    }
}

// Two pictures missing are named together in one box.
TEST_F(WorldMap, EveryPictureThatCannotBeDownloadedIsNamedInOneBox) {
    // Neither picture of new.wrld is served. Both are named in one box and one status line, in
    // background-then-inset order, and the map still shows without a picture.
    open();
    server.serve("/site/maps/new.wrld", mapText("new.gif", "newinset.gif", {"New."}, {}));
    const std::size_t before = messages().size();
    EXPECT_TRUE(worldMap->loadmap(mapsPath("new.wrld")));
    EXPECT_EQ(messagesAfter(before),
              std::vector<std::string>{"The pictures new.gif, newinset.gif of the map new.wrld could not be "
                                       "downloaded. Check your Internet connection and try Refresh Map again."});
    EXPECT_EQ(worldMap->status->text(), "The pictures new.gif, newinset.gif could not be downloaded.");
    EXPECT_TRUE(worldMap->Map->pixmap().isNull());
    EXPECT_EQ(description(), "New.");
}

// A refresh that fails leaves no word of an earlier download beside its own.
TEST_F(WorldMap, AFailedRefreshClearsTheEarlierDownloadsCaption) {
    // The first refresh succeeds and sets both completion captions. The second fails on main.wrld
    // and must clear the download caption and reset the bar.
    for (const char* file : {"main.gif", "key.gif"}) server.serve(std::string("/site/maps/") + file, solidGif(20, 10));
    server.serve("/site/maps/main.wrld", mapText("main.gif", "", {}, {}));
    open();
    worldMap->refreshbuttonClick();
    ASSERT_EQ(worldMap->downloadcaption->text(), "Download Complete!");
    ASSERT_EQ(worldMap->status->text(), "Downloading complete!");
    server.remove("/site/maps/main.wrld");
    worldMap->refreshbuttonClick();
    EXPECT_EQ(worldMap->status->text(), "The map main.wrld could not be downloaded.");
    EXPECT_EQ(worldMap->downloadcaption->text().toStdString(), "");
    EXPECT_EQ(worldMap->progress->value(), 0);
}

TEST_F(WorldMap, EraseCacheDeletesFilesAndEmptyFoldersButNotHiddenOnes) {
    // A hidden file stays and an empty folder goes, and the map on screen keeps its points. In the
    // second round the non-empty folder and its file stay, giving one error box. That makes three
    // messages with the two questions.
    put("maps/.keep", "x");
    QDir().mkpath(QString::fromStdString(mapsPath("empty")));
    open();
    answer(DialogButton::Yes);
    worldMap->EraseCache1Click();
    EXPECT_EQ(QDir(QString::fromStdString(path("maps"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".keep"});
    EXPECT_EQ(worldMap->MapPoints.size(), 3u);  // the map on screen stays

    put("maps/full/inner.gif", "x");
    answer(DialogButton::Yes);
    worldMap->EraseCache1Click();
    EXPECT_TRUE(exists("maps/full/inner.gif"));
    EXPECT_EQ(messages().size(), 3u);  // two questions and the folder's error
}

TEST_F(WorldMap, EraseCacheRemovesALinkedFolderAsALinkAndKeepsWhatItPointsTo) {
    // The symlinked folder is removed as a link: its target and file outside maps stay, and no
    // error box appears.
    put("outside/keep.gif", "x");
    std::filesystem::create_directory_symlink(path("outside"), mapsPath("linked"));
    open();
    answer(DialogButton::Yes);
    worldMap->EraseCache1Click();
    EXPECT_EQ(QDir(QString::fromStdString(path("maps"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_TRUE(exists("outside/keep.gif"));
    EXPECT_EQ(messages().size(), 1u);  // the question only
}

// ---- the editor ----

TEST_F(WorldMap, TheTypedWordSwitchesTheEditorAndItsLastLetterIsSwallowedOnlyWhenSwitchingOn) {
    // The edit word typed after a doubled first letter does not count, and preceded by another
    // letter it does. Switching on shows the panel and menu and makes the description editable.
    // Typing the word again switches off, and that time its last letter stays in the text.
    open();
    typeWord(worldMap->Text, "qquarnel");
    typeWord(worldMap->Text, "b");
    EXPECT_TRUE(worldMap->editpanel->isHidden());  // a doubled first letter breaks the word
    typeWord(worldMap->Text, "xquarnelb");
    EXPECT_FALSE(worldMap->editpanel->isHidden());
    EXPECT_TRUE(worldMap->Map1->menuAction()->isVisible());
    EXPECT_FALSE(worldMap->Text->isReadOnly());

    worldMap->Text->clear();
    worldMap->Text->setFocus();
    typeWord(worldMap->Text, "quarnelb");
    settle();
    EXPECT_TRUE(worldMap->editpanel->isHidden());
    EXPECT_TRUE(worldMap->Text->isReadOnly());
    EXPECT_EQ(description(), "quarnelb");
}

// Starts each editor test with the window shown and editing on.
class MapEditor : public WorldMap {
protected:
    void SetUp() override {
        WorldMap::SetUp();
        open();
        worldMap->setEditing(true);
    }
    // Reads a map from the maps folder. A file that cannot be read gives empty text and so an
    // empty, incomplete map.
    MapFileContents saved(const std::string& file) { return readMapFile(readWholeFile(mapsPath(file)).value_or("")); }
};

TEST_F(MapEditor, TheCaptionTellsTheFilesAndWhetherTheMapChanged) {
    // Timer1Timer writes the current and previous files into the title, with MapModified appended
    // as 0 or 1.
    worldMap->Timer1Timer();
    EXPECT_EQ(worldMap->windowTitle(), "RuneScape World Map - Editing main.wrld Previous map: main.wrld0");
    worldMap->Insertpoint1Click();
    worldMap->Timer1Timer();
    EXPECT_EQ(worldMap->windowTitle(), "RuneScape World Map - Editing main.wrld Previous map: main.wrld1");
}

// The window is narrowed so the view scrolls 100 pixels. A drag centres the 30 by 20 shape on the
// pointer at (200, 150) in the viewport. The point gets left 200 - 15 + 100 = 285 and top 150 - 10
// = 140, in map coordinates.
TEST_F(MapEditor, DraggingInAScrolledViewStoresMapCoordinates) {
    worldMap->resize(710, 400);
    settle();
    worldMap->scroll->horizontalScrollBar()->setValue(100);
    PointShape* shape = worldMap->PointShapes[0];
    const QPoint pointer = worldMap->scroll->viewport()->mapToGlobal(QPoint(200, 150));
    worldMap->PointMouseMove(shape, Qt::LeftButton, pointer);
    EXPECT_EQ(worldMap->MapPoints[0].Left, 200 - 30 / 2 + 100);
    EXPECT_EQ(worldMap->MapPoints[0].Top, 150 - 20 / 2);
    EXPECT_EQ(shape->pos(), QPoint(285, 140));
    EXPECT_TRUE(worldMap->MapModified);
    EXPECT_EQ(worldMap->status->text(), "Town");
}

// The track bar sets the selected point's width. Closing with the change unsaved asks first, Yes
// writes 120 to the file, and the shapes are destroyed.
TEST_F(MapEditor, AWidthChangeAsksToSaveOnCloseAndIsSaved) {
    worldMap->SelectedPoint = 1;
    worldMap->TrackBar1->setValue(120);
    EXPECT_EQ(worldMap->PointShapes[1]->width(), 120);
    answer(DialogButton::Yes);
    worldMap->close();
    EXPECT_EQ(messages().back(), "Do you want to save the current work first?");
    const MapFileContents map = saved("main.wrld");
    ASSERT_EQ(map.points.size(), 3u);
    EXPECT_EQ(map.points[1].Width, 120);
    EXPECT_TRUE(worldMap->PointShapes.empty());
}

// Button7Click asks for an X then a Y offset. "abc" gives an error box and no Y prompt, only two
// dialogs, and no point moves, though MapModified is set. Offsets 10 and -5 move each point from
// (10, 20) to (20, 15), shapes included.
TEST_F(MapEditor, AlterAllMovesEveryPointOrNothingOnABadNumber) {
    answerText("abc");
    worldMap->Button7Click();
    EXPECT_EQ(messages().back(), "'abc' is not a valid integer value");
    EXPECT_EQ(desktop->dialogLog().size(), 2u);  // no box for Y
    EXPECT_EQ(worldMap->MapPoints[0].Left, 10);
    EXPECT_TRUE(worldMap->MapModified);

    answerText("10");
    answerText("-5");
    worldMap->Button7Click();
    for (std::size_t i = 0; i < worldMap->MapPoints.size(); ++i) {
        EXPECT_EQ(worldMap->MapPoints[i].Left, 20);
        EXPECT_EQ(worldMap->MapPoints[i].Top, 15);
        EXPECT_EQ(worldMap->PointShapes[i]->pos(), QPoint(20, 15));
    }
}

// The inserted point goes last. Deleting index 1 shifts the later points down, and their shapes
// are renamed and re-indexed to match their new positions.
TEST_F(MapEditor, DeletingRenamesTheLaterShapes) {
    worldMap->Insertpoint1Click();
    worldMap->SelectedPoint = 1;
    worldMap->Delete1Click();
    ASSERT_EQ(worldMap->MapPoints.size(), 3u);
    const char* captions[] = {"Town", "Notes", "New Point"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(worldMap->PointShapes[i]->objectName(), QString("POINT%1").arg(i + 1));
        EXPECT_EQ(worldMap->PointShapes[i]->pointIndex(), i);
        EXPECT_EQ(worldMap->MapPoints[i].Caption, captions[i]);
    }
}

// Name1Click keeps 25 of 40 characters. Type1Click with "quest" sets the quest kind and a lime
// outline, and "normal" sets 0 and red.
TEST_F(MapEditor, CaptionsAreCutTo25AndQuestTypesTurnLime) {
    worldMap->SelectedPoint = 0;
    answerText(std::string(40, 'x'));
    worldMap->Name1Click();
    EXPECT_EQ(worldMap->MapPoints[0].Caption, std::string(25, 'x'));
    answerText("quest");
    worldMap->Type1Click();
    EXPECT_EQ(worldMap->MapPoints[0].Kind, kQuestPoint);
    EXPECT_EQ(worldMap->PointShapes[0]->outline(), QColor(0, 255, 0));
    answerText("normal");
    worldMap->Type1Click();
    EXPECT_EQ(worldMap->MapPoints[0].Kind, 0);
    EXPECT_EQ(worldMap->PointShapes[0]->outline(), QColor(255, 0, 0));
}

// NewMap1Click asks for a file and a caption. The selected point gets the caption, the bare file
// name and the quest kind, and the parent is saved. The new file holds only two empty lines and a
// zero count, and it opens with no points while the pictures stay.
TEST_F(MapEditor, NewMapLinksTheSelectedPointToANewDescriptionOnlyMap) {
    worldMap->SelectedPoint = 1;
    answerText(mapsPath("hall.wrld"));
    answerText("Quest Hall");
    worldMap->NewMap1Click();
    const MapFileContents parent = saved("main.wrld");
    ASSERT_EQ(parent.points.size(), 3u);
    EXPECT_EQ(parent.points[1].Caption, "Quest Hall");
    EXPECT_EQ(parent.points[1].MapFile, "hall.wrld");
    EXPECT_EQ(parent.points[1].Kind, kQuestPoint);
    EXPECT_EQ(readWholeFile(mapsPath("hall.wrld")), "\r\n\r\n0\r\n");
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("hall.wrld"));
    EXPECT_EQ(worldMap->PreviousMapFile, mapsPath("main.wrld"));
    EXPECT_TRUE(worldMap->MapPoints.empty());
    EXPECT_EQ(worldMap->Map->pixmap().size(), QSize(600, 500));  // the pictures stay on screen
}

TEST_F(MapEditor, SavingANewMapWhoseNameIsCancelledWritesNothing) {
    // With MapModified cleared, New asks nothing about unsaved work. Its save's name dialog is
    // cancelled, so no file is added and no box shows.
    const QStringList before = QDir(QString::fromStdString(path("maps"))).entryList(QDir::Files);
    worldMap->MapModified = false;
    worldMap->New1Click();  // its Save asks for a name: cancelled
    EXPECT_TRUE(worldMap->CurrentMapFile.empty());
    EXPECT_EQ(QDir(QString::fromStdString(path("maps"))).entryList(QDir::Files), before);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapEditor, ACancelledPictureDialogChangesNothing) {
    // Button1 and Button2 pick the background and inset. A cancelled dialog changes neither name
    // nor flag. A chosen path is stored as its bare name, which leaves the inset named main.gif.
    for (QPushButton* button : {worldMap->Button1, worldMap->Button2}) {
        worldMap->MapModified = false;
        button->click();  // no file chosen
        EXPECT_FALSE(worldMap->MapModified) << button->text().toStdString();
        EXPECT_EQ(worldMap->BackgroundImageName, "main.gif");
        EXPECT_EQ(worldMap->InsetImageName, "");
        answerText(mapsPath("main.gif"));
        button->click();
        EXPECT_TRUE(worldMap->MapModified) << button->text().toStdString();
    }
    EXPECT_EQ(worldMap->InsetImageName, "main.gif");
}

TEST_F(MapEditor, NonAsciiCaptionsLinksAndDescriptionsComeBackAsTyped) {
    // The caption and link are Latin-1-able and saved as single bytes. The second caption is not,
    // and comes back with "?" for each letter outside Latin-1. After reloading, hovering shows the
    // caption and clicking follows the non-ASCII link.
    const std::string caption = "Caf\u00e9 Zo\u00eb";
    const std::string link = "F\u00e4hre.wrld";
    put("maps/" + link, mapText("BLANK", "", {"Across the river."}, {place("Pier", "")}));
    worldMap->SelectedPoint = 0;
    answerText(caption);
    worldMap->Name1Click();
    answerText(mapsPath(link));
    worldMap->mapfile1Click();
    worldMap->SelectedPoint = 1;
    answerText("\u0141\u00f3d\u017a market");  // letters a map file cannot hold
    worldMap->Name1Click();
    worldMap->Text->setPlainText(QString::fromStdString("Sm\u00f6rg\u00e5sbord\nna\u00efve"));
    worldMap->Save1Click();
    EXPECT_NE(readWholeFile(mapsPath("main.wrld")).value_or("").find("\r\nCaf\xE9 Zo\xEB\r\nF\xE4hre.wrld\r\n"),
              std::string::npos);

    worldMap->setEditing(false);
    worldMap->loadmap(mapsPath("notes.wrld"));
    worldMap->loadmap(mapsPath("main.wrld"));
    EXPECT_EQ(description(), QString::fromStdString("Sm\u00f6rg\u00e5sbord\nna\u00efve"));
    ASSERT_EQ(worldMap->MapPoints.size(), 3u);
    EXPECT_EQ(worldMap->MapPoints[0].Caption, caption);
    EXPECT_EQ(worldMap->MapPoints[1].Caption, "?\u00f3d? market");
    worldMap->PointMouseMove(worldMap->PointShapes[0], Qt::NoButton, {});
    EXPECT_EQ(worldMap->status->text(), QString::fromStdString(caption));
    worldMap->PointMouseDown(worldMap->PointShapes[0], Qt::LeftButton, {});
    settle();
    EXPECT_EQ(worldMap->CurrentMapFile, mapsPath(link));
    EXPECT_EQ(description(), "Across the river.");
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapEditor, ALinkToAFileWhoseNameAMapCannotHoldIsRefused) {
    // A link whose name has no Latin-1 form is refused with a box naming it, and the old link
    // stays.
    worldMap->SelectedPoint = 0;
    answerText(mapsPath("\u0141\u00f3d\u017a.wrld"));
    worldMap->mapfile1Click();
    EXPECT_EQ(worldMap->MapPoints[0].MapFile, "town.wrld");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("\u0141\u00f3d\u017a.wrld"), std::string::npos);
}

// A map file that is there but cannot be read (a folder or a FIFO under its
// name, or a file far larger than any map) leaves the map on screen with its
// unsaved changes, and the user is told which file and why.
TEST_F(MapEditor, AMapFileThatCannotBeReadKeepsTheUnsavedChanges) {
    // Each unreadable file makes loadmap return false and leaves the map, its inserted fourth
    // point and the unsaved flag. The guard confirms the FIFO never blocked. Because the file
    // exists, nothing is fetched, and closing still asks to save.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(mapsPath("folder.wrld"))));
    ASSERT_TRUE(testfifo::make(mapsPath("fifo.wrld")));
    ASSERT_TRUE(testsupport::makeSparseFile(mapsPath("huge.wrld"), kCompanionFileLimit + 1, "main.gif\r\n"));
    const struct {
        const char* file;
        std::string why;
    } cases[] = {
        {"folder.wrld", "It is not a regular file."},
        {"fifo.wrld", "It is not a regular file."},
        {"huge.wrld", "It is 33554433 bytes long, more than any file Tomevault reads (33554432 bytes)."},
    };
    testfifo::Guard guard({mapsPath("fifo.wrld")});
    worldMap->Insertpoint1Click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t before = messages().size();
        EXPECT_FALSE(worldMap->loadmap(mapsPath(c.file)));
        EXPECT_TRUE(worldMap->MapModified);
        EXPECT_EQ(worldMap->CurrentMapFile, mapsPath("main.wrld"));
        EXPECT_EQ(worldMap->MapPoints.size(), 4u);
        EXPECT_EQ(messagesAfter(before),
                  std::vector<std::string>{"Cannot read the map file " + mapsPath(c.file) + ". " + c.why});
    }
    EXPECT_FALSE(guard.hung());
    EXPECT_EQ(server.hits("/site/maps/folder.wrld"), 0);  // it is there: nothing is downloaded
    answer(DialogButton::No);
    worldMap->close();
    EXPECT_EQ(messages().back(), "Do you want to save the current work first?");
}

TEST_F(MapEditor, BackSavesTheMapOnScreenWithoutAsking) {
    // A right click selects the point and opens the popup, which is hidden again. ToolButton1Click
    // then saves the four points without a question and clears MapModified.
    worldMap->PointMouseDown(worldMap->PointShapes[0], Qt::RightButton, {});
    worldMap->pop->hide();
    EXPECT_EQ(worldMap->SelectedPoint, 0);
    worldMap->Insertpoint1Click();
    worldMap->ToolButton1Click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(saved("main.wrld").points.size(), 4u);
    EXPECT_FALSE(worldMap->MapModified);
}

}  // namespace
}  // namespace tomevault::testing
