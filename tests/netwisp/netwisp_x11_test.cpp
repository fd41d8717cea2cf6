// "Activate!" on the Netwisp tab with a local page in the real browser engine:
// the engine is loaded then and not before, the window widens and centres, and
// the locator finds the page's game element where the screen shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "engine/webbrowser.h"
#include "platform/platform.h"
#include "support/loadedlibraries.h"
#include "services/wiring.h"
#include "x11_test_display.h"

namespace {

// Chromium refuses to start its sandbox as root; only the tests switch it off.
const bool kSandboxChosen = [] {
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return true;
}();

constexpr platform::Colour kGameColour = platform::rgb(40, 120, 200);

// A decoy one pixel short of the game view's size, then a box of the game
// view's size whose game element (also of that size) is drawn shifted by
// (9, 5) and followed by a sibling of that size: the locator must take the
// innermost one, and nothing beside it.
const char* const kGamePage = R"HTML(<!DOCTYPE html>
<html><body style="margin:0;background:#ffffff">
<div style="height:23px"></div>
<div style="margin-left:17px;width:512px;height:343px;background:#808080"></div>
<div style="margin-left:31px;width:512px;height:344px;position:relative">
  <canvas width="512" height="344" style="display:block;position:relative;left:9px;top:5px;background:rgb(40,120,200)"></canvas>
  <div style="position:absolute;left:60px;top:40px;width:512px;height:344px"></div>
</div>
</body></html>)HTML";
constexpr platform::Point kGameInPage{31 + 9, 23 + 343 + 5};

const char* const kOtherPage = R"HTML(<!DOCTYPE html>
<html><body style="margin:0"><div style="width:300px;height:200px;background:#808080"></div></body></html>)HTML";

class NetwispX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kSandboxChosen);
        ASSERT_TRUE(pages.isValid());
        resetEngineState();
        links = EngineLinks{};
        platform::install(testx::makeBackend());
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        rune->show();
        savedaddress = playpageaddress;
    }
    void TearDown() override {
        playpageaddress = savedaddress;
        rune.reset();
        links = EngineLinks{};
        platform::install(nullptr);
    }

    std::string page(const char* name, const char* html) {
        const QString path = QDir(pages.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        return QUrl::fromLocalFile(path).toString().toStdString();
    }
    // Handles messages until the condition holds or 20 s have passed.
    bool waituntil(const std::function<bool()>& condition) {
        const std::int64_t deadline = platform::clock().tickMs() + 20000;
        while (!condition()) {
            if (platform::clock().tickMs() > deadline) return false;
            platform::clock().idle(20);
        }
        return true;
    }
    void activate(const std::string& address) {
        playpageaddress = address;
        rune->activatenetwispbtn->click();
        ASSERT_TRUE(waituntil([this] { return rune->web->loadfinished(); })) << "the page never finished loading";
    }
    std::string log() const { return rune->Logwin->toPlainText().toStdString(); }

    QTemporaryDir pages;
    std::string savedaddress;
    testx::TestDisplay display;
    std::unique_ptr<TRune> rune;
};

// First in this file, so that it also holds when the whole file runs in one
// process: nothing before "Activate!" loads the browser engine.
TEST_F(NetwispX11Test, OnlyActivateLoadsTheBrowserEngine) {
    EXPECT_FALSE(testsupport::libraryMapped("libQt6WebEngine"));
    activate(page("other.html", kOtherPage));
    EXPECT_TRUE(testsupport::libraryMapped("libQt6WebEngineCore"));
}

TEST_F(NetwispX11Test, ActivateWidensCentresAndOpensThePlayPage) {
    EXPECT_FALSE(webactive);
    EXPECT_TRUE(rune->web->isHidden());
    activate(page("game.html", kGamePage));

    EXPECT_TRUE(webactive);
    const QRect tabs = rune->PageControl1->geometry();
    EXPECT_EQ(rune->web->geometry(), QRect(tabs.right() + 1, 0, 700, 742));
    EXPECT_TRUE(rune->web->isVisible());
    EXPECT_EQ(rune->width(), tabs.width() + 700);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = rune->frameGeometry();
    EXPECT_EQ(frame.left(), (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), (screen.height() - frame.height()) / 2);
}

TEST_F(NetwispX11Test, TheLocatorFindsTheGameElementOfThePage) {
    // A game browser window elsewhere: once the page is active, titles are not searched.
    testx::TestWindow browser(display, 0, 5, 5, 600, 400);
    browser.setNetWmName(applettitles[0]);
    testx::TestWindow applet(display, browser.id(), 20, 20, kGameWidth, kGameHeight);
    applet.show(false);
    browser.show();

    activate(page("game.html", kGamePage));
    const QPoint view = rune->web->mapToGlobal(QPoint(0, 0));
    const platform::Point expected{view.x() + kGameInPage.x, view.y() + kGameInPage.y};

    platform::Point pt;
    findapplet(pt);
    EXPECT_EQ(pt, expected);
    EXPECT_EQ(log(), "");

    // The place found is where the screen shows the game: its corners inside,
    // the page's white beyond them.
    platform::Screen& s = platform::screen();
    ASSERT_TRUE(waituntil([&] { return s.readPixel(pt.x, pt.y) == kGameColour; })) << "the page was never drawn";
    EXPECT_EQ(s.readPixel(pt.x + kGameWidth - 1, pt.y + kGameHeight - 1), kGameColour);
    EXPECT_NE(s.readPixel(pt.x - 1, pt.y), kGameColour);
    EXPECT_NE(s.readPixel(pt.x + kGameWidth, pt.y + kGameHeight - 1), kGameColour);
}

TEST_F(NetwispX11Test, ThePagesScriptsCannotMoveTheGameElement) {
    // The page's own scripts report every element at the top left with the game view's size.
    std::string html = kGamePage;
    html.replace(html.find("</body>"), 7,
                 "<script>Element.prototype.getBoundingClientRect = function () {"
                 " return {left: 0, top: 0, width: 512, height: 344}; };</script></body>");
    activate(page("lying.html", html.c_str()));
    const QPoint view = rune->web->mapToGlobal(QPoint(0, 0));
    platform::Point pt;
    findapplet(pt);
    EXPECT_EQ(pt, (platform::Point{view.x() + kGameInPage.x, view.y() + kGameInPage.y}));
}

TEST_F(NetwispX11Test, APageWithoutAGameFallsBackToTheCornerPictures) {
    activate(page("other.html", kOtherPage));
    platform::Point pt{7, 7};
    findapplet(pt);
    EXPECT_EQ(pt, (platform::Point{0, 0}));
    EXPECT_NE(log().find("Could not find applet on browser"), std::string::npos);
    EXPECT_NE(log().find("Using alternate positioning code"), std::string::npos);
}

}  // namespace
