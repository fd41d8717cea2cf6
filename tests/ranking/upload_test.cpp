// "Post your stats" after a reading: the checks on the name, the record
// appended to the shared file on a loopback FTP server, and a refused log-on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "engine/runeunit.h"
#include "forms/forms_fixture.h"
#include "platform/paths.h"
#include "ranking/sitelist.h"
#include "services/routines.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "support/ftpserver.h"
#include "support/httpserver.h"

namespace {

// The machine id followed by 19 stat values. The uploaded record is these lines plus the name,
// each ended by CRLF, which makes 21 line ends.
const std::vector<std::string> kReading = {"4242", "23", "7", "10", "17", "1", "0", "99", "5", "40", "12",
                                           "0",    "8",  "31", "1", "70", "2", "3", "60", "105"};

}  // namespace

// Points the program folder at a temporary directory and the upload account at the loopback FTP
// server, restoring the old account afterwards. Both forms are created and assigned to their
// globals, because answering Yes shows the ranking form. statslist = kReading stands for a
// finished reading. TearDown clears the globals and destroys the forms in reverse order.
class StatUpload : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        platform::setProgramDir(folder.path().toStdString());
        savedAccount = statsaccount;
        statsaccount = {"127.0.0.1", ftp.port(), "ranker", "abcdefghijklmn"};
        rankingform = std::make_unique<Tstats>();
        stats = rankingform.get();
        form = std::make_unique<Tstatupload>();
        statupload = form.get();
        statslist = kReading;
        form->show();
    }
    void TearDown() override {
        statslist.reset();
        statupload = nullptr;
        form.reset();
        stats = nullptr;
        rankingform.reset();
        statsaccount = savedAccount;
        platform::setProgramDir("");
        FormsTest::TearDown();
    }
    // The text of every dialog the virtual desktop logged, in order. Tests compare its size before
    // and after a click to count new messages.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& record : desktop->dialogLog()) texts.push_back(record.text);
        return texts;
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->ftplog->count(); ++i) lines.push_back(form->ftplog->item(i)->text().toStdString());
        return lines;
    }
    // Queues the button for the next dialog, so the question shown after a successful upload is
    // answered without a person.
    void answer(platform::DialogButton button) {
        platform::VirtualDesktop::DialogAnswer next;
        next.button = button;
        desktop->queueAnswer(next);
    }

    testsupport::FtpServer ftp{"ranker", "abcdefghijklmn"};
    QTemporaryDir folder;
    ftpappend::Account savedAccount;
    std::unique_ptr<Tstats> rankingform;
    std::unique_ptr<Tstatupload> form;
};

TEST_F(StatUpload, AppendsTheWholeRecordOnce) {
    // Existing content on the server shows that the record is appended rather than overwriting the
    // file.
    ftp.setFile("stats.tmp", "earlier\r\n");
    // The game login differs from the entered name, so the name checks pass.
    rune->Usernamebox->setText("MyGameLogin");
    form->nameedit->setText("Ironfist");
    answer(platform::DialogButton::No);
    form->uploadbtnClick();

    std::string expected;
    for (const std::string& line : kReading) expected += line + "\r\n";
    expected += "Ironfist\r\n";
    ASSERT_EQ(ftp.appends().size(), 1u);
    EXPECT_EQ(ftp.appends()[0].first, "stats.tmp");
    EXPECT_EQ(ftp.appends()[0].second, expected);
    EXPECT_EQ(ftp.file("stats.tmp"), "earlier\r\n" + expected);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Connecting..", "Connected, uploading..",
                                                    "Uploaded. Disconnecting..", "Done!"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{kUploadedQuestion}));
    EXPECT_EQ(form->uploadbtn->text(), "Done!");
    EXPECT_TRUE(form->uploadbtn->isEnabled());
    EXPECT_FALSE(form->isVisible());  // No closes the form
    // A successful upload consumes the reading and leaves no local stats.tmp behind.
    EXPECT_FALSE(statslist.has_value());
    EXPECT_FALSE(std::filesystem::exists(platform::besideProgram("stats.tmp")));

    // Without a new reading a second Upload does nothing.
    form->uploadbtnClick();
    // With statslist empty, a second click neither connects nor shows a message.
    EXPECT_EQ(ftp.appends().size(), 1u);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(StatUpload, YesShowsTheRanking) {
    answer(platform::DialogButton::Yes);
    form->nameedit->setText("Ironfist");
    form->uploadbtnClick();
    ASSERT_EQ(ftp.appends().size(), 1u);
    // Yes opens the ranking and leaves the upload form open, unlike No.
    EXPECT_TRUE(stats->isVisible());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StatUpload, RefusedNamesSendNothing) {
    struct Case {
        const char* name;
        const char* login;
        const char* message;
    };
    // The name is compared to the login without regard to case. An empty name with an empty login
    // still gives the same-name message, because that check comes before the no-name check. Escape
    // and DEL are refused as control characters.
    const Case cases[] = {
        {"bob", "BOB", kSameNameMessage},
        {"", "", kSameNameMessage},
        {"", "player", kNoNameMessage},
        {"bob\x1b[2J", "player", kNameCharactersMessage},
        {"bob\x7f", "player", kNameCharactersMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rune->Usernamebox->setText(c.login);
        form->nameedit->setText(QString::fromUtf8(c.name));
        const std::size_t before = messages().size();
        form->uploadbtnClick();
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(), c.message);
        EXPECT_EQ(form->uploadbtn->text(), "Upload");
        EXPECT_TRUE(statslist.has_value());
    }
    // No refused name produced any FTP command, so every check runs before connecting.
    EXPECT_TRUE(ftp.commands().empty());
}

TEST(StatUploadName, ControlCharactersAreFound) {
    // CR, LF and tab count as control characters. Letters outside ASCII, such as ë and ö, do not,
    // and an empty name has none.
    const std::pair<std::string, bool> cases[] = {
        {"Ironfist", false}, {"Zoë Ström", false}, {"a\r\nb", true}, {"a\nb", true}, {"tab\there", true}, {"", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(hascontrolcharacters(name), expected) << name;
}

TEST_F(StatUpload, ARefusedLogOnKeepsTheReading) {
    ftp.refuseLogins(true);
    form->nameedit->setText("Ironfist");
    form->uploadbtnClick();
    EXPECT_TRUE(ftp.appends().empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Your stats could not be uploaded: ", 0), 0u) << messages()[0];
    EXPECT_EQ(logLines().front(), "Connecting..");
    EXPECT_EQ(logLines().back().rfind("Upload failed: ", 0), 0u);
    EXPECT_EQ(form->uploadbtn->text(), "Upload");
    EXPECT_TRUE(form->uploadbtn->isEnabled());
    // A failed log-on keeps the reading unchanged, so the user can try again without reading the
    // stats again.
    ASSERT_TRUE(statslist.has_value());
    EXPECT_EQ(*statslist, kReading);
    EXPECT_FALSE(std::filesystem::exists(platform::besideProgram("stats.tmp")));

    // The same reading goes out once the server takes the log-on again.
    ftp.refuseLogins(false);
    answer(platform::DialogButton::No);
    form->uploadbtnClick();
    ASSERT_EQ(ftp.appends().size(), 1u);
    const std::string sent = ftp.appends()[0].second;
    // The retry sends exactly the 20 reading lines plus the name.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\n'), 21) << sent;
}

// A refusal is told in the server's own words, in the message and in the log.
TEST_F(StatUpload, ARefusalShowsWhatTheServerAnswered) {
    struct Case {
        const char* what;
        std::function<void(bool)> refuse;
        const char* answer;
    };
    const Case cases[] = {
        {"a refused log-on", [this](bool on) { ftp.refuseLogins(on); }, "530 login incorrect"},
        {"a refused append", [this](bool on) { ftp.refuseTransfers(on ? "550 Permission denied." : ""); },
         "550 Permission denied."},
        {"a refused append over several lines",
         [this](bool on) { ftp.refuseTransfers(on ? "550-Not now.\r\n550 The disk is full." : ""); },
         "550 The disk is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal is lifted right after the click, so each case starts with a server that
        // accepts.
        c.refuse(true);
        form->nameedit->setText("Ironfist");
        const std::size_t before = messages().size();
        form->uploadbtnClick();
        c.refuse(false);
        EXPECT_TRUE(ftp.appends().empty());
        ASSERT_EQ(messages().size(), before + 1);
        // For a multi-line reply ("550-..." then "550 ..."), only the final line is quoted in the
        // message and the log.
        const std::string said = std::string("the server answered \"") + c.answer + "\"";
        EXPECT_EQ(messages().back(), "Your stats could not be uploaded: " + said + ". Please try again later.");
        EXPECT_EQ(logLines().back(), "Upload failed: " + said);
        EXPECT_TRUE(statslist.has_value());
    }
}

TEST_F(StatUpload, ViewOthersStatsShowsTheDownloadedRanking) {
    testsupport::HttpServer http;
    http.serve("/addrv2.inf", siteListWithRanking(http.url("/stats.tmp")));
    std::string ranking = "1\r\n";
    for (int i = 0; i < kStatCount; ++i) ranking += "9\r\n";
    http.serve("/stats.tmp", ranking + "Mossback\r\n");
    const std::string savedList = SiteListAddress;
    SiteListAddress = http.url("/addrv2.inf");
    // Drops any site addresses already held, so the served list is fetched. They are dropped again
    // after the test so the loopback addresses are not kept.
    releaseSiteAddresses();

    // Button13 on the main form opens the ranking, which downloads on show.
    rune->Button13->click();
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !stats->windowTitle().endsWith("database."))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    SiteListAddress = savedList;
    releaseSiteAddresses();

    EXPECT_TRUE(stats->isVisible());
    EXPECT_EQ(stats->windowTitle().toStdString(), "Stat Ranking 1 people in database.");
    // The ranking file is requested exactly once.
    EXPECT_EQ(http.hits("/stats.tmp"), 1);
    ASSERT_EQ(stats->List1->topLevelItemCount(), 1);
    EXPECT_EQ(stats->List1->topLevelItem(0)->text(1).toStdString(), "Mossback");
}
