// The hidden diagnostic mode: the typed word, the caption read-out and the
// stats-file button.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/engine_fixture.h"
#include "platform/paths.h"
#include "services/routines.h"
#include "support/httpserver.h"

class DiagModeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        makeRune();
    }
    // Types text into a widget of the main window, one key event per character.
    static void type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
};

TEST_F(DiagModeTest, OnlyTheExactWordInSequenceSwitchesTheMode) {
    struct Case {
        const char* typed;
        bool on;
    };
    const std::vector<Case> cases = {
        {"wixel", true},
        {"xxwixelxx", true},
        {"wwixel", false},  // the repeated letter resets and is no new start
        {"WIXEL", false},
        {"wixe", false},
        {"wixelwixel", false},  // on and off again
        {"wi\bxel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        diagmode = false;
        diagwordpos = 0;
        rune->diagtimer.setEnabled(false);
        rune->btnStatFix->setVisible(false);
        type(rune->Usernamebox, c.typed);
        EXPECT_EQ(diagmode, c.on);
        EXPECT_EQ(rune->diagtimer.enabled(), c.on);
        EXPECT_EQ(!rune->btnStatFix->isHidden(), c.on);
    }
}

TEST_F(DiagModeTest, TheWordStaysInTheBoxAndOneKeyCountsOnce) {
    rune->Usernamebox->clear();
    rune->Usernamebox->setEnabled(true);  // as "Use ReLogon" leaves it
    // The box takes the characters: each reaches the handler once, not again
    // on its way to the parents.
    type(rune->Usernamebox, "wixel");
    EXPECT_TRUE(diagmode);
    EXPECT_EQ(rune->Usernamebox->text(), "wixel");
    // A key that a label does not take travels up to the window: still once.
    type(rune->instruct, "wixel");
    EXPECT_FALSE(diagmode);
}

TEST_F(DiagModeTest, TheCaptionShowsTheCursorOffsetTenTimesASecond) {
    gamex = 137;
    gamey = 91;
    type(rune.get(), "wixel");
    ASSERT_TRUE(diagmode);
    desktop->userMove(127, 86);
    desktop->runUntil(desktop->nowMs() + 100);
    EXPECT_EQ(rune->windowTitle(), "X: -10 Y:-5");
    desktop->userMove(257, 136);
    desktop->runUntil(desktop->nowMs() + 100);
    EXPECT_EQ(rune->windowTitle(), "X: 120 Y:45");

    type(rune.get(), "wixel");
    EXPECT_FALSE(diagmode);
    EXPECT_TRUE(rune->btnStatFix->isHidden());
    desktop->userMove(500, 500);
    desktop->runUntil(desktop->nowMs() + 300);
    EXPECT_EQ(rune->windowTitle(), "X: 120 Y:45");  // the last read-out stays
}

TEST_F(DiagModeTest, FixStatsDownloadsTheRankingFileBesideTheProgram) {
    testsupport::HttpServer server;
    QTemporaryDir folder;
    platform::setProgramDir(folder.path().toStdString());
    const std::string savedList = SiteListAddress;
    SiteListAddress = server.url("/addrv2.inf");
    releaseSiteAddresses();
    std::string list = std::string(kSiteListHeader) + "\r\nhttp://base.example/\r\ndata/\r\n";
    for (int i = 0; i < kSiteAddressCount; ++i)
        list += (i == kSiteStatRanking ? server.url("/stats.txt") : std::string("x")) + "\r\n";
    server.serve("/addrv2.inf", list + "0\r\n");
    // Text mode: a reply without a length is taken.
    server.serve("/stats.txt", {200, "1234\r\n56\r\n", testsupport::HttpServer::Fault::NoLength, {}});

    rune->btnStatFix->click();
    std::ifstream in(folder.path().toStdString() + "/stats.tmp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "1234\r\n56\r\n");
    EXPECT_TRUE(desktop->dialogLog().empty());

    // Without the list: the loader's message, and no file.
    in.close();
    std::filesystem::remove(folder.path().toStdString() + "/stats.tmp");
    releaseSiteAddresses();
    server.remove("/addrv2.inf");
    rune->btnStatFixClick();
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].text, serverDownMessage());
    EXPECT_FALSE(std::filesystem::exists(folder.path().toStdString() + "/stats.tmp"));

    releaseSiteAddresses();
    SiteListAddress = savedList;
    platform::setProgramDir("");
}
