// The game view locator on a real X server: a browser window by its title,
// the descent to the innermost window of the game view's size, and the
// corner picture on the real screen when the browser shows no game view.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "services/wiring.h"
#include "x11_engine_fixture.h"

namespace {

class LocatorX11Test : public testx::EngineOnX11 {
protected:
    std::string log() const { return rune->Logwin->toPlainText().toStdString(); }

    testx::TestDisplay display;
};

TEST_F(LocatorX11Test, DescendsToTheInnermostGameView) {
    testx::TestWindow browser(display, 0, 30, 40, 800, 600);
    browser.setNetWmName(applettitles[4]);
    testx::TestWindow toolbar(display, browser.id(), 0, 0, 800, 40);
    testx::TestWindow page(display, browser.id(), 10, 50, 780, 540);
    testx::TestWindow outer(display, page.id(), 100, 60, kGameWidth, kGameHeight);
    testx::TestWindow applet(display, outer.id(), 0, 0, kGameWidth, kGameHeight);
    for (testx::TestWindow* w : {&toolbar, &applet, &outer, &page}) w->show(false);
    browser.show();

    platform::Point pt;
    findapplet(pt);
    EXPECT_EQ(pt, (platform::Point{30 + 10 + 100, 40 + 50 + 60}));
    EXPECT_EQ(applethandle, static_cast<platform::WindowId>(applet.id()));
    EXPECT_EQ(log(), "");
}

TEST_F(LocatorX11Test, FallsBackToTheCornerPictureOnTheScreen) {
    // A browser without a game view, and the game's corner drawn on the screen.
    // Far from the places the other X11 tests use, which may run meanwhile.
    testx::TestWindow browser(display, 0, 520, 560, 700, 400);
    browser.setNetWmName(applettitles[0]);
    testx::TestWindow page(display, browser.id(), 0, 0, 500, 300);
    page.show(false);
    browser.show();
    const platform::Frame& corner = rune->settingsimage("topleftofrunescape")->Picture;
    ASSERT_GT(corner.width, 0);
    for (int y = 0; y < corner.height; ++y)
        for (int x = 0; x < corner.width; ++x) browser.fill(600 + x, 300 + y, 1, 1, corner.at(x, y));  // beside the page
    XSync(display.get(), False);

    platform::Point pt;
    findapplet(pt);
    EXPECT_EQ(pt, (platform::Point{520 + 600, 560 + 300 + corner.height + 1}));
    EXPECT_NE(log().find("Could not find applet on browser"), std::string::npos);
    EXPECT_NE(log().find("Using alternate positioning code"), std::string::npos);
}

}  // namespace
