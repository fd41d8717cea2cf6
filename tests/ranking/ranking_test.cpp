// The stat ranking: the file's records, the shared sort of both lists and the
// form's download, fill and failures against a loopback server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>

#include "net/net_fixture.h"
#include "ranking/sitelist.h"
#include "services/statranking.h"

namespace {

// Builds one ranking record as the parser reads it: the machine line, kStatCount stat lines and
// the name line, each ended by CRLF. Stats not given are "1". For example, record("77", {"23",
// "7", "10"}, "bob") gives "77\r\n23\r\n7\r\n10\r\n", then "1\r\n" for each remaining stat, then
// "bob\r\n".
std::string record(const std::string& machine, const std::vector<std::string>& values, const std::string& name) {
    std::string text = machine + "\r\n";
    for (int i = 0; i < kStatCount; ++i)
        text += (i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : std::string("1")) + "\r\n";
    return text + name + "\r\n";
}

}  // namespace

TEST(StatRankingFile, ReadsRecordsAndTheirValues) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        std::string lastName;
        // Stat is indexed from 1, so firstStats[0] is checked against Stat[1].
        std::vector<int> firstStats;  // stats 1.. of the first entry, as far as given
    };
    // In the "no line end" case, "3" is the machine, 4 and 1 are stats 1 and 2, and "x" is read as
    // stat 3, which gives 0. No name line follows, so the name stays "". In "blanks, signs and
    // letters", the seventh stat falls back to record's default "1".
    const Case cases[] = {
        {"empty file", "", 0, "", {}},
        {"one record", record("77", {"23", "7", "10"}, "bob"), 1, "bob", {23, 7, 10, 1}},
        {"blanks, signs and letters read as 0", record("1", {" 5", "5 ", "-3", "+4", "x", ""}, "amy"), 1, "amy",
         {0, 0, 0, 0, 0, 0, 1}},
        {"too long for 32 bits reads as 0", record("1", {"99999999999", "2147483647"}, "max"), 1, "max",
         {0, 2147483647}},
        {"LF line ends", "5\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\nlf\n", 1, "lf",
         {1, 2, 3}},
        {"an extra empty line makes an empty entry", record("1", {}, "a") + "\r\n", 2, "", {1}},
        {"a cut record reads its missing lines as empty", record("1", {}, "a") + "9\r\n42\r\n", 2, "", {1}},
        {"no line end after the name", "3\r\n" + std::string("4\r\n").append("1\r\n") + "x", 1, "", {4, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TStatEntry> entries = parseStatRanking(c.text);
        ASSERT_EQ(entries.size(), c.entries);
        // An empty file gives no entries, and front() or back() on an empty vector must not be
        // reached.
        if (entries.empty()) continue;
        EXPECT_EQ(entries.back().Name, c.lastName);
        for (std::size_t i = 0; i < c.firstStats.size(); ++i) EXPECT_EQ(entries.front().Stat[i + 1], c.firstStats[i]) << i;
    }
    // A CRLF after a complete record starts a second entry. Here "9" becomes its machine and "42"
    // its first stat. Every line that never arrived reads as 0, up to Stat[19].
    const auto cut = parseStatRanking(record("1", {}, "a") + "9\r\n42\r\n");
    EXPECT_EQ(cut[1].MachineId, "9");
    EXPECT_EQ(cut[1].Stat[1], 42);
    EXPECT_EQ(cut[1].Stat[2], 0);
    EXPECT_EQ(cut[1].Stat[19], 0);
}

// The sign of the state picks the direction, positive for descending. Its magnitude minus one is
// the row column compared. State 2 compares names, so "amy" sorts after "bob". State 3 compares
// column 2 as numbers, and state 4 finds "100" equal to "100".
TEST(StatRankingSort, ComparesCaptionsNamesAndNumbers) {
    const StatRow amy{"", "amy", "5", "100"};
    const StatRow bob{"*", "bob", "40", "100"};
    EXPECT_GT(statsortproc(amy, bob, 2), 0);   // descending: bob first
    EXPECT_LT(statsortproc(amy, bob, -2), 0);  // ascending: amy first
    EXPECT_GT(statsortproc(amy, bob, 3), 0);   // 40 above 5 as numbers, not as text
    EXPECT_LT(statsortproc(amy, bob, -3), 0);
    EXPECT_EQ(statsortproc(amy, bob, 4), 0);
    EXPECT_LT(statsortproc(amy, bob, -1), 0);  // "" before "*"
}

TEST(StatRankingSort, BothListsShareOneState) {
    struct Click {
        int column;
        int state;  // after the click
    };
    // From the initial state 1: "?" first flips to ascending; "Name" starts
    // descending then flips; column 2 of either list is the same state.
    const std::vector<Click> clicks = {{0, -1}, {1, 2}, {1, -2}, {2, 3}, {2, -3}, {2, 3}, {0, 1}};
    // A click on a new column sets column+1, positive. A click on the current column negates the
    // state. For example, 2 then column 2 gives 3, again gives -3, and again gives 3.
    int state = 1;
    for (const Click& click : clicks) {
        state = nextsortstate(state, click.column);
        EXPECT_EQ(state, click.state) << "column " << click.column;
    }
}

class StatRankingForm : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        SiteListAddress = server.url("/addrv2.inf");
        server.serve("/addrv2.inf", siteListWithRanking(server.url("/stats.tmp")));
        // The sort state is global and shared with other tests, so each test resets it to the
        // initial 1 before the form exists.
        statsortcolumn = 1;
        form = std::make_unique<Tstats>();
        // The form reaches its own code through the global stats pointer. TearDown clears that
        // pointer before destroying the form, so it never points at a freed form.
        stats = form.get();
    }
    void TearDown() override {
        stats = nullptr;
        form.reset();
        NetTest::TearDown();
    }
    // Shows the form and lets it download until it is done or closed.
    void showAndWait() {
        form->show();
        QDeadlineTimer deadline(10000);
        // Polls events for up to 10 s. It stops when a failure hides the form or when the title
        // reports the count, which means the download has finished.
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const QString title = form->windowTitle();
            if (!form->isVisible() || (title.startsWith("Stat Ranking ") && title.endsWith("database."))) break;
        }
    }
    // Returns column c of every row in display order, so the expectations also check the sort
    // order.
    std::vector<std::string> column(QTreeWidget* list, int c) const {
        std::vector<std::string> texts;
        for (const StatRow& row : Tstats::rows(list)) texts.push_back(row[static_cast<std::size_t>(c)]);
        return texts;
    }

    std::unique_ptr<Tstats> form;
};

TEST_F(StatRankingForm, FillsBothListsAndMarksThisMachine) {
    const std::string self = GetDriveSerial();
    std::vector<std::string> mine(19, "2");
    mine[0] = "40";
    mine[10] = "77";  // Fishing
    std::vector<std::string> other(19, "3");
    other[0] = "5";
    // The record for GetDriveSerial() is the only one that gets "*". Before any click, the rows
    // come out in the file's order, zed then amy.
    server.serve("/stats.tmp", record("12345", other, "zed") + record(self, mine, "amy"));
    showAndWait();

    EXPECT_EQ(form->windowTitle().toStdString(), "Stat Ranking 2 people in database.");
    EXPECT_EQ(column(form->List1, 0), (std::vector<std::string>{"", "*"}));
    EXPECT_EQ(column(form->list2, 0), (std::vector<std::string>{"", "*"}));
    EXPECT_EQ(column(form->List1, 1), (std::vector<std::string>{"zed", "amy"}));
    // List1 holds the mark, the name and stats 1 to 10, which makes 12 columns. list2 holds the
    // mark, the name and stats 11 to 19, which makes 11. That is why mine[10] (stat 11) shows in
    // list2 column 2.
    EXPECT_EQ(Tstats::rows(form->List1)[1].size(), 12u);
    EXPECT_EQ(Tstats::rows(form->list2)[1].size(), 11u);
    EXPECT_EQ(column(form->List1, 2), (std::vector<std::string>{"5", "40"}));
    EXPECT_EQ(column(form->list2, 2), (std::vector<std::string>{"3", "77"}));
    EXPECT_TRUE(exists(inFolder("stats.tmp")));  // the download stays

    // "Attack" on the top list sorts descending; "Fishing" below then reverses.
    form->List1ColumnClick(2);
    // State 1 becomes 3: column 2 descending, so 40 comes before 5 and amy comes first.
    EXPECT_EQ(column(form->List1, 1), (std::vector<std::string>{"amy", "zed"}));
    // The state is shared, so clicking column 2 of list2 turns 3 into -3 and sorts ascending: zed
    // (3) before amy (77).
    form->list2ColumnClick(2);
    EXPECT_EQ(column(form->list2, 1), (std::vector<std::string>{"zed", "amy"}));
    // State -3 becomes 2: names descending, so zed comes first.
    form->List1ColumnClick(1);
    EXPECT_EQ(column(form->List1, 1), (std::vector<std::string>{"zed", "amy"}));
}

TEST_F(StatRankingForm, AnEmptyFileShowsNobody) {
    server.serve("/stats.tmp", "");
    showAndWait();
    EXPECT_EQ(form->windowTitle().toStdString(), "Stat Ranking 0 people in database.");
    EXPECT_EQ(form->List1->topLevelItemCount(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StatRankingForm, FailuresCloseTheForm) {
    struct Case {
        const char* what;
        bool siteList;
        const char* message;
    };
    const Case cases[] = {
        {"ranking missing", true, "Download failed! Try again later."},
        {"site list missing", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case fetches the site list again, so whether /addrv2.inf is served in this case is
        // what the form sees. The form was hidden by the previous case and is shown again.
        releaseSiteAddresses();
        if (!c.siteList) server.remove("/addrv2.inf");
        const std::size_t before = messages().size();
        // A stale row shows whether a failed download empties the list.
        form->List1->addTopLevelItem(new QTreeWidgetItem(QStringList{"", "old"}));
        showAndWait();
        EXPECT_FALSE(form->isVisible());
        ASSERT_EQ(messages().size(), before + 1);
        if (c.message != nullptr) {
            EXPECT_EQ(messages().back(), c.message);
            EXPECT_EQ(form->List1->topLevelItemCount(), 0);
        } else {
            EXPECT_EQ(messages().back(), serverDownMessage());
        }
    }
}
