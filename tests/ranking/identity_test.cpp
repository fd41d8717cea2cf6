// The machine identity through the program's own wiring: the stat record the
// program uploads starts with this machine's identity, and the ranking marks
// that record as this machine's with "*".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>
#include <map>
#include <string>

#include "engine/runeunit.h"
#include "net/net_fixture.h"
#include "ranking/sitelist.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/wiring.h"
#include "sim/scenario.h"
#include "support/ftpserver.h"

namespace {

class MachineIdentity : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        savedAccount = statsaccount;
        statsaccount = {"127.0.0.1", ftp.port(), "ranker", "abcdefghijklmn"};
        statslist.reset();
        wiring::wireprogram();
        // The user's stored settings stay out of the test.
        links.settingskeyexists = [] { return true; };
        links.loadsetup = nullptr;
        links.savesetup = nullptr;
    }
    void TearDown() override {
        links = EngineLinks{};
        statsaccount = savedAccount;
        statslist.reset();
        NetTest::TearDown();
    }

    testsupport::FtpServer ftp{"ranker", "abcdefghijklmn"};
    ftpappend::Account savedAccount;
};

TEST_F(MachineIdentity, TheUploadedRecordIsThisMachinesInTheRanking) {
    auto run = sim::ScenarioRun::fromFile(std::string(GRINDOLET_RANKING_SCENARIOS) + "/stats_upload_machine.scn");
    run->run();
    ASSERT_EQ(ftp.appends().size(), 1u);
    const std::string uploaded = ftp.appends()[0].second;
    const std::string self = GetDriveSerial();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(uploaded.substr(0, uploaded.find("\r\n")), self);
    run.reset();  // the scenario's desktop goes before the ranking's is installed

    // The ranking holds someone else's record and the one just uploaded.
    desktop = testsupport::installVirtualDesktop();
    SiteListAddress = server.url("/addrv2.inf");
    server.serve("/addrv2.inf", siteListWithRanking(server.url("/stats.tmp")));
    std::string other = "12345\r\n";
    for (int i = 0; i < kStatCount; ++i) other += "3\r\n";
    server.serve("/stats.tmp", other + "zed\r\n" + uploaded);
    Tstats form;
    stats = &form;
    form.show();
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && form.isVisible() && !form.windowTitle().endsWith("database."))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    stats = nullptr;
    std::map<std::string, std::string> marks;  // name -> mark
    for (const StatRow& row : Tstats::rows(form.List1)) marks[row.at(1)] = row.at(0);
    EXPECT_EQ(marks, (std::map<std::string, std::string>{{"Ironfist", "*"}, {"zed", ""}}))
        << form.windowTitle().toStdString();
}

}  // namespace
