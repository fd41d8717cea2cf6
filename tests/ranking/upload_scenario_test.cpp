// "Post your stats" end to end on the simulated game: the values read off the
// stats list reach the shared file on a loopback FTP server with the name.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "services/statuploadunit.h"
#include "sim/scenario.h"
#include "sim/trace.h"
#include "support/ftpserver.h"

TEST(StatUploadScenario, TheReadingIsAppendedToTheSharedFile) {
    testsupport::FtpServer ftp{"ranker", "abcdefghijklmn"};
    QTemporaryDir folder;
    const ftpappend::Account saved = statsaccount;
    statsaccount = {"127.0.0.1", ftp.port(), "ranker", "abcdefghijklmn"};
    statslist.reset();
    platform::setProgramDir(folder.path().toStdString());

    auto run = sim::ScenarioRun::fromFile(std::string(GRINDOLET_RANKING_SCENARIOS) + "/stats_upload.scn");
    run->run();
    std::vector<std::string> dialogs;
    std::vector<std::string> notes;
    for (const sim::Trace::Line& l : run->trace().lines()) {
        if (l.kind == "dialog" && l.text.rfind("title ", 0) != 0) dialogs.push_back(l.text);  // titles aside
        if (l.kind == "note") notes.push_back(l.text);
    }
    statsaccount = saved;
    platform::setProgramDir("");

    EXPECT_EQ(dialogs, (std::vector<std::string>{"message Make sure that RuneScrape is visible on the screen and press OK",
                                                 std::string("message ") + kUploadedQuestion}));
    ASSERT_EQ(ftp.appends().size(), 1u);
    EXPECT_EQ(ftp.appends()[0].second,
              "M-1234\r\n23\r\n7\r\n10\r\n17\r\n1\r\n0\r\n99\r\n5\r\n40\r\n12\r\n0\r\n8\r\n31\r\n1\r\n70\r\n2\r\n3\r\n"
              "60\r\n105\r\nIronfist\r\n");
    EXPECT_EQ(notes.front(), "uploadbtn \"Done!\"");
    EXPECT_EQ(notes[1], "statslist none");  // the record went out with the upload
}
