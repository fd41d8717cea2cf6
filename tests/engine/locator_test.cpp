// The game view locator against a virtual window tree and the corner
// pictures, the fixed-place finders, and the hover-text look-ups.
#include <QRadioButton>

#include "engine/appletlocator.h"
#include "engine/hovertext.h"
#include "engine_fixture.h"

namespace {

using platform::Rect;

class LocatorTest : public EngineTest {
protected:
    // Draws a picture onto the virtual screen with its top-left at (x, y).
    void draw(const platform::Frame& picture, int x, int y) {
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px) desktop->setPixel(x + px, y + py, picture.at(px, py));
    }
    platform::Point locate() {
        platform::Point pt{-1, -1};
        findapplet(pt);
        return pt;
    }
    static Rect view(int left, int top) { return {left, top, left + kGameWidth, top + kGameHeight}; }
};

TEST_F(LocatorTest, WindowTreeCases) {
    struct Case {
        const char* name;
        std::function<void(platform::VirtualDesktop&)> build;
        platform::Point expected;
        bool logsBrowserMiss;
    };
    const std::vector<Case> cases = {
        {"title 2 with the game view as a child",
         [](platform::VirtualDesktop& d) {
             const auto b = d.addWindow(0, applettitles[1], {0, 0, 1000, 800});
             d.addWindow(b, "", {10, 10, 300, 300});
             d.addWindow(b, "", view(120, 80));
         },
         {120, 80}, false},
        {"the earlier title of two wins",
         [](platform::VirtualDesktop& d) {
             const auto late = d.addWindow(0, applettitles[5], {0, 0, 1000, 800});
             d.addWindow(late, "", view(300, 300));
             const auto early = d.addWindow(0, applettitles[2], {0, 0, 1000, 800});
             d.addWindow(early, "", view(40, 50));
         },
         {40, 50}, false},
        {"child A of the size, grandchild B of the size without children",
         [](platform::VirtualDesktop& d) {
             const auto b = d.addWindow(0, applettitles[0], {0, 0, 1000, 800});
             const auto a = d.addWindow(b, "", view(100, 100));
             d.addWindow(a, "", view(101, 102));
         },
         {101, 102}, false},
        {"a deeper level without a window of the size keeps the one found",
         [](platform::VirtualDesktop& d) {
             const auto b = d.addWindow(0, applettitles[0], {0, 0, 1000, 800});
             const auto a = d.addWindow(b, "", view(100, 100));
             d.addWindow(a, "", {100, 100, 200, 200});
         },
         {100, 100}, false},
        {"descendants none of the size",
         [](platform::VirtualDesktop& d) {
             const auto b = d.addWindow(0, applettitles[3], {0, 0, 1000, 800});
             d.addWindow(b, "", {0, 0, 512, 343});
         },
         {0, 0}, true},
        {"a browser without any child",
         [](platform::VirtualDesktop& d) { d.addWindow(0, applettitles[4], {0, 0, 1000, 800}); }, {0, 0}, true},
        {"a title that only starts like one",
         [](platform::VirtualDesktop& d) {
             const auto b = d.addWindow(0, applettitles[0] + " ", {0, 0, 1000, 800});
             d.addWindow(b, "", view(5, 5));
         },
         {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeRune();
        c.build(*desktop);
        EXPECT_EQ(locate(), c.expected);
        const std::vector<std::string> log = logTexts();
        const bool missed = std::find(log.begin(), log.end(), "Could not find applet on browser") != log.end();
        EXPECT_EQ(missed, c.logsBrowserMiss);
        // Not found in the tree: the corner pictures were searched (announced once).
        EXPECT_EQ(std::count(log.begin(), log.end(), "Using alternate positioning code"), c.expected.x == 0 ? 1 : 0);
        TearDown();
    }
}

TEST_F(LocatorTest, CornerPictureFallback) {
    TRune& r = makeRune();
    const platform::Frame corner = r.settingsimage("topleftofrunescape")->Picture;
    ASSERT_EQ(corner.width, 2);
    ASSERT_EQ(corner.height, 10);
    draw(corner, 300, 200);
    EXPECT_EQ(locate(), (platform::Point{300, 211}));
    EXPECT_EQ(locate(), (platform::Point{300, 211}));
    const std::vector<std::string> log = logTexts();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Using alternate positioning code"), 1);

    // The second picture when the first is not on the screen.
    TearDown();
    SetUp();
    TRune& r2 = makeRune();
    draw(r2.settingsimage("xptopleft")->Picture, 640, 100);
    EXPECT_EQ(locate(), (platform::Point{640, 111}));

    // The screen's first row and column are never searched.
    TearDown();
    SetUp();
    TRune& r3 = makeRune();
    draw(r3.settingsimage("topleftofrunescape")->Picture, 0, 40);
    draw(r3.settingsimage("xptopleft")->Picture, 40, 0);
    EXPECT_EQ(locate(), (platform::Point{0, 0}));
}

TEST_F(LocatorTest, DiagnosticModeSkipsTheWindowSearch) {
    TRune& r = makeRune();
    const auto b = desktop->addWindow(0, applettitles[0], {0, 0, 1000, 800});
    desktop->addWindow(b, "", view(100, 100));
    draw(r.settingsimage("topleftofrunescape")->Picture, 500, 500);
    diagmode = true;
    EXPECT_EQ(locate(), (platform::Point{500, 511}));
    diagmode = false;
    EXPECT_EQ(locate(), (platform::Point{100, 100}));
}

TEST_F(LocatorTest, FixedPlaceFinders) {
    TRune& r = makeRune();
    gamex = 100;
    gamey = 50;
    const Rect stale{1, 2, 3, 4};
    struct Case {
        const char* name;
        const TImage* picture;
        int x, y;  // where it is drawn, relative to the game origin
        std::function<void(Rect&)> finder;
        bool pay;
    };
    const std::vector<Case> cases = {
        {"welcome, free server", &r.clickonoption, 185, 225, findwelcome, false},
        {"welcome, pay server", &r.welcometors, 170, 230, findwelcome, true},
        {"close box", &r.clicktoclose, 175, 200, findclosebox, false},
        {"close box, second picture", &r.Activatein14days, 100, 230, findclosebox, false},
        {"close box 2, taller place", &r.clicktoclose, 175, 191, findclosebox2, false},
        {"combat", &r.combat, 30, 20, findcombat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->fill({0, 0, 1280, 1024}, 0);
        r.payserver->setChecked(c.pay);
        r.freeserver->setChecked(!c.pay);
        Rect found = stale;
        c.finder(found);
        EXPECT_EQ(found, Rect{});  // absent: four zeros, whatever the caller held
        draw(c.picture->Picture, gamex + c.x, gamey + c.y);
        c.finder(found);
        const Rect expected{gamex + c.x, gamey + c.y, gamex + c.x + c.picture->Picture.width,
                            gamey + c.y + c.picture->Picture.height};
        EXPECT_EQ(found, expected);
    }
    // The close-box finders move the cursor to the game origin first.
    desktop->userMove(700, 700);
    Rect found;
    findclosebox(found);
    EXPECT_EQ(platform::input().cursorPos(), (platform::Point{100, 50}));
    // The first close-box place starts at row 195: a text at 191 is not found there.
    desktop->fill({0, 0, 1280, 1024}, 0);
    draw(r.clicktoclose.Picture, gamex + 175, gamey + 191);
    findclosebox(found);
    EXPECT_EQ(found, Rect{});
}

class HoverTextTest : public LocatorTest {
protected:
    // A text picture of the given size with a pattern no other place shows.
    static TImage text(int width, int height, int seed = 0) {
        TImage image;
        platform::Frame f;
        f.reset(0, 0, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) f.at(x, y) = platform::rgb(255, (x * 7 + y * 13 + seed) % 256, 40 + seed);
        image.assign(f);
        return image;
    }
};

TEST_F(HoverTextTest, StripsAndTheCursor) {
    makeRune();
    gamex = 200;
    gamey = 100;
    const TImage attack = text(30, 10);
    desktop->userMove(5, 5);
    EXPECT_FALSE(findhovertext(attack, {0, 250}));
    EXPECT_EQ(platform::input().cursorPos(), (platform::Point{5, 5}));  // a zero coordinate does not move
    EXPECT_FALSE(findhovertext(attack, {400, 300}));
    EXPECT_EQ(platform::input().cursorPos(), (platform::Point{400, 300}));

    // A 10-pixel-high text is found with its top at rows 0 to 7 of the strip, not 8.
    for (int row : {0, 7, 8}) {
        SCOPED_TRACE(row);
        desktop->fill({0, 0, 1280, 1024}, 0);
        draw(attack.Picture, gamex + 20, gamey + row);
        EXPECT_EQ(findhovertext(attack, {0, 0}), row <= 7);
    }
    // The strip's last column is never used: 208 wide is never found.
    const TImage wide = text(208, 5);
    desktop->fill({0, 0, 1280, 1024}, 0);
    draw(wide.Picture, gamex, gamey);
    EXPECT_FALSE(findhovertext(wide, {0, 0}));

    // Either text: the first wins when both show; the narrower strip.
    const TImage other = text(20, 8, 60);
    desktop->fill({0, 0, 1280, 1024}, 0);
    draw(attack.Picture, gamex + 10, gamey + 2);
    draw(other.Picture, gamex + 80, gamey + 2);
    EXPECT_EQ(findeithertext(attack, other, {0, 0}), 1);
    EXPECT_EQ(findeithertext(text(3, 3, 120), other, {0, 0}), 2);
    desktop->fill({0, 0, 1280, 1024}, 0);
    draw(other.Picture, gamex + 150, gamey + 2);  // beyond the strip of 170
    EXPECT_EQ(findeithertext(attack, other, {0, 0}), 0);
}

TEST_F(HoverTextTest, FindStableRepeatsWhileThePixelUnderTheCursorChanges) {
    makeRune();
    gamex = 200;
    gamey = 100;
    const TImage attack = text(30, 10);
    draw(attack.Picture, gamex + 20, gamey + 3);
    const Rect strip{gamex, gamey, gamex + 208, gamey + 18};
    const platform::Point spot{600, 400};

    // Still screen: one search, no log.
    EXPECT_TRUE(findstable(attack, spot, strip));
    EXPECT_EQ(desktop->captures(), 1);
    EXPECT_TRUE(logTexts().empty());
    EXPECT_EQ(desktop->nowMs(), 100);  // the pause before the search

    // The pixel changes during the first search only: two searches, one log line.
    int changes = 0;
    desktop->setBeforeRead([&] {
        if (desktop->captures() == 2 && changes == 0) {
            ++changes;
            desktop->setPixel(spot.x, spot.y, platform::rgb(1, 2, 3));
        }
    });
    EXPECT_TRUE(findstable(attack, spot, strip));
    EXPECT_EQ(desktop->captures(), 3);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Double checking"}));

    // An animated pixel: bounded, and not a confirmation.
    int frame = 0;
    desktop->setBeforeRead([&] { desktop->setPixel(spot.x, spot.y, platform::rgb(++frame % 256, 0, 0)); });
    EXPECT_FALSE(findstable(attack, {0, 0}, strip));
    EXPECT_EQ(desktop->captures(), 3 + kStableRepeats + 1);
    const std::vector<std::string> log = logLines();
    ASSERT_EQ(log.size(), 1u);  // the repeats lengthen the one line by a dot each
    const std::string expected = "Double checking" + std::string(kStableRepeats, '.');
    EXPECT_EQ(log[0].substr(log[0].size() - expected.size()), expected);
}

}  // namespace
