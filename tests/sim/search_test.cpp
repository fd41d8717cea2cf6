// The program's own searches, run on the simulated game: they find what the
// game draws (hover texts, fixed game texts, menu rows, items, digits,
// colours) and miss the decoys (texts and colours off by 9 per channel,
// greys, a hover text that has not come up yet).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "platform/virtual/virtual_desktop.h"
#include "screen/motioncapture.h"
#include "screen/pictures.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"
#include "screen/textrecog.h"
#include "sim/game.h"
#include "sim/picturebook.h"
#include "sim/scenario.h"

namespace {

using platform::Point;
using platform::Rect;

class SearchTest : public ::testing::Test {
protected:
    void build(const std::string& scene) {
        run.reset();  // one virtual desktop at a time
        run = std::make_unique<sim::ScenarioRun>(scene + "\nend 1\n");
    }
    platform::VirtualDesktop& desktop() { return run->desktop(); }
    Point origin() const { return run->origin(); }
    void moveTo(Point p) { desktop().setCursorPos(origin().x + p.x, origin().y + p.y); }
    void rest(int ms = 400) { desktop().runUntil(desktop().nowMs() + ms); }
    void press(Point p, platform::MouseButton b = platform::MouseButton::Left) {
        moveTo(p);
        desktop().sendButton(b, true);
        desktop().sendButton(b, false);
    }
    // A rectangle of the game view on the screen.
    Rect onScreen(Rect r) const {
        return {r.left + origin().x, r.top + origin().y, r.right + origin().x, r.bottom + origin().y};
    }
    bool find(const std::string& picture, Rect area, Rect* found = nullptr) {
        const platform::Frame templ = screen::loadPicture(picture);
        EXPECT_GT(templ.width, 0) << picture;
        Rect r{};
        const bool hit = findbitmap(templ, r, onScreen(area));
        if (found != nullptr) *found = {r.left - origin().x, r.top - origin().y, r.right - origin().x, r.bottom - origin().y};
        return hit;
    }
    // Clicks the log-on screen's button and types the account "Miner" "pass1".
    void logOn(bool pay) {
        press(pay ? Point{260, 290} : Point{355, 280});
        for (const char* text : {"Miner", "pass1"}) {
            for (const char* c = text; *c != 0; ++c) {
                desktop().sendKey(static_cast<unsigned char>(*c), true);
                desktop().sendKey(static_cast<unsigned char>(*c), false);
            }
            desktop().sendKey(platform::key::Enter, true);
            desktop().sendKey(platform::key::Enter, false);
        }
    }
    // The picture found at `found` (game view) is drawn as the game draws:
    // every fixed pixel within 8 per channel of the template, most of them
    // off it and some by the whole 8; every wildcard place neither the
    // wildcard grey nor one flat colour.
    void expectDrawnOffTemplate(const std::string& picture, const Rect& found) {
        const platform::Frame templ = screen::loadPicture(picture);
        platform::Frame shown;
        ASSERT_TRUE(desktop().capture(origin().x + found.left, origin().y + found.top, templ.width, templ.height, shown));
        int fixed = 0, off = 0, atEdge = 0, wildcards = 0;
        std::set<platform::Colour> through;
        for (int y = 0; y < templ.height; ++y)
            for (int x = 0; x < templ.width; ++x) {
                const platform::Colour t = templ.at(x, y);
                const platform::Colour c = shown.at(x, y) & 0xFFFFFFu;
                if (sim::isWildcard(t)) {
                    ++wildcards;
                    EXPECT_FALSE(sim::isWildcard(c)) << x << "," << y;
                    through.insert(c);
                    continue;
                }
                const int d = std::max({std::abs(platform::redOf(c) - platform::redOf(t)),
                                        std::abs(platform::greenOf(c) - platform::greenOf(t)),
                                        std::abs(platform::blueOf(c) - platform::blueOf(t))});
                EXPECT_LE(d, 8) << x << "," << y;
                ++fixed;
                off += d > 0 ? 1 : 0;
                atEdge += d == 8 ? 1 : 0;
            }
        EXPECT_GT(off, fixed / 2);
        EXPECT_GT(atEdge, 0);
        EXPECT_GE(through.size() * 2, static_cast<std::size_t>(wildcards));
    }
    std::unique_ptr<sim::ScenarioRun> run;
};

// The simulator's own copy of each picture is the program's picture.
TEST_F(SearchTest, TheSimulatorsPicturesAreTheProgramsPictures) {
    sim::PictureBook book;
    ASSERT_TRUE(book.loadFolder(sim::PictureBook::defaultFolder()));
    int compared = 0;
    for (const screen::PictureInfo& info : screen::builtinPictures()) {
        // The game draws its digits in yellow; the program's glyph files hold white ink.
        if (info.name.size() == 2 && info.name[0] == 'P') continue;
        if (info.name == "BACKSLASH") continue;
        const auto mine = book.get(info.name);
        ASSERT_TRUE(mine.has_value()) << info.name;
        EXPECT_EQ(mine->pixels, screen::loadPicture(info.name).pixels) << info.name;
        ++compared;
    }
    EXPECT_GT(compared, 50);
}

TEST_F(SearchTest, HoverTextsAreFoundInTheStripAndDecoysOffByNineAreNot) {
    struct Case {
        const char* picture;
        int shift;
        bool found;
    };
    const Case cases[] = {
        {"rocks", 0, true},   {"treetext", 0, true}, {"bonetext", 0, true}, {"take", 0, true},
        {"attackimage", 0, true}, {"banker", 0, true}, {"Stall", 0, true}, {"fish", 0, true},
        {"rocks", 8, true},   // within the tolerance
        {"rocks", 9, false},  {"banker", 9, false}, {"take", -9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " shifted " + std::to_string(c.shift));
        build("object thing scenery 300,200 30x20 96,80,60 hover " + std::string(c.picture) + " hover-shift " +
              std::to_string(c.shift));
        moveTo({310, 210});
        Rect found{};
        EXPECT_FALSE(find(c.picture, {0, 0, 208, 18})) << "before the hover delay";
        rest();
        EXPECT_EQ(find(c.picture, {0, 0, 208, 18}, &found), c.found);
        if (c.found) {
            EXPECT_EQ((Point{found.left, found.top}), (Point{2, 3}));
        }
        // The two-template strip too, and nowhere once the cursor has left.
        EXPECT_EQ(find(c.picture, {0, 0, 170, 18}), c.found);
        moveTo({100, 100});
        EXPECT_FALSE(find(c.picture, {0, 0, 208, 18}));
    }
}

TEST_F(SearchTest, TheTreeTextLiesWhereTheWoodcuttingStepLooksForIt) {
    build("object tree tree 200,120 30x40 20,90,20 hover \"text:Chop\" hover treetext hover-at 11,4");
    moveTo({210, 130});
    rest();
    // The tree hover-text area (39, 2)-(69, 16).
    EXPECT_TRUE(find("treetext", {39, 2, 69, 16}));
}

TEST_F(SearchTest, TheLogOnScreensAndDialogsShowTheirTextsWhereTheFindersLook) {
    for (const bool pay : {false, true}) {
        SCOPED_TRACE(pay ? "pay server" : "free server");
        build(std::string("server ") + (pay ? "pay" : "free") + "\naccount Miner pass1\nlogged-off");
        rest(10);
        if (pay) {
            EXPECT_TRUE(find("welcometors", {165, 225, 345, 250}));
            EXPECT_FALSE(find("clickonoption", {180, 220, 330, 255}));
        } else {
            EXPECT_TRUE(find("clickonoption", {180, 220, 330, 255}));
            EXPECT_FALSE(find("welcometors", {165, 225, 345, 250}));
        }
        logOn(pay);
        Rect found{};
        ASSERT_TRUE(find("clicktoclose", {170, 195, 335, 215}, &found));
        EXPECT_TRUE(find("clicktoclose", {170, 190, 340, 215}));  // the taller search of the second finder
        press({(found.left + found.right) / 2, (found.top + found.bottom) / 2});
        EXPECT_FALSE(find("clicktoclose", {170, 195, 335, 215}));
        ASSERT_TRUE(find("Activatein14days", {95, 225, 415, 260}, &found));
        press({(found.left + found.right) / 2, (found.top + found.bottom) / 2});
        EXPECT_TRUE(run->game().loggedIn());
        EXPECT_FALSE(find("Activatein14days", {95, 225, 415, 260}));
    }
}

TEST_F(SearchTest, OnlyTheMembersSecondFinderSeesTheFreeServerNotice) {
    build("server free\naccount Miner pass1\ndialogs members\nlogged-off");
    logOn(false);
    EXPECT_FALSE(find("clicktoclose", {170, 195, 335, 215}));
    EXPECT_FALSE(find("Activatein14days", {95, 225, 415, 260}));
    Rect found{};
    ASSERT_TRUE(find("clicktoclose", {170, 190, 340, 215}, &found));
    press({(found.left + found.right) / 2, (found.top + found.bottom) / 2});
    EXPECT_TRUE(run->game().loggedIn());
    EXPECT_FALSE(find("clicktoclose", {170, 190, 340, 215}));
}

// The bank's count lies over the top-left of what it counts: an ore stays
// clear of the digits, a bar lies under them, so bars put in the bank are not
// found as the inventory's bars are.
TEST_F(SearchTest, TheBanksCountHidesABarButNotAnOre) {
    build("bank tin 40\nbank bronze 15\nbank copper 9\nobject banker banker 150,110 12x26 0,0,0 hover banker\n"
          "inventory bronze");
    press({155, 120});
    rest(1500);
    press({122, 7});  // "I'd like to access my bank account please"
    rest(1500);
    const Rect itemArea{60, 30, 450, 235};
    Rect found{};
    ASSERT_TRUE(find("bronze", itemArea, &found));
    EXPECT_LT(found.right, 358);  // the inventory's bar, left of the stock
    for (const char* ore : {"tin", "copper"}) EXPECT_TRUE(find(ore, {358, 30, 450, 235})) << ore;
    EXPECT_FALSE(find("bronze", {358, 30, 450, 235}));
}

TEST_F(SearchTest, TheCombatStyleTextShowsWhileFighting) {
    build("object rat monster 250,150 20x20 120,30,30 time 5000");
    EXPECT_FALSE(find("combat", {25, 15, 165, 40}));
    press({260, 160});
    EXPECT_TRUE(find("combat", {25, 15, 165, 40}));
    rest(5000);
    EXPECT_FALSE(find("combat", {25, 15, 165, 40}));
}

TEST_F(SearchTest, MenuRowsAreFoundNearTheCursorAfterARightClick) {
    build("object spot fishspot 200,150 30x20 40,60,160 menu net menu bait menu harpoon");
    const Point cursor{215, 160};
    press(cursor, platform::MouseButton::Right);
    for (const char* row : {"net", "bait", "harpoon"}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(find(row, {cursor.x - 90, cursor.y - 70, cursor.x + 90, cursor.y + 70}));
    }
    EXPECT_FALSE(find("lure", {cursor.x - 90, cursor.y - 70, cursor.x + 90, cursor.y + 70}));
}

TEST_F(SearchTest, ItemsAreFoundInTheOpenInventoryAndDroppedThroughTheirMenu) {
    build("inventory tin copper shrimp\nslot 28 jug\nslot 29 water\nslot 27 imgTuna");
    const Rect inventory{265, 35, 508, 240};
    EXPECT_FALSE(find("copper", inventory)) << "the inventory is closed";
    moveTo({495, 20});
    rest(10);
    for (const char* item : {"tin", "copper", "shrimp", "imgTuna"}) EXPECT_TRUE(find(item, inventory)) << item;
    EXPECT_TRUE(find("jug", {410, 205, 460, 240}));
    EXPECT_TRUE(find("water", {460, 205, 570, 240}));
    EXPECT_FALSE(find("iron", inventory));
    // Right-click the tuna, find "Drop" near the cursor, click it: the tuna is gone.
    Rect fish{};
    ASSERT_TRUE(find("imgTuna", inventory, &fish));
    const Point at{(fish.left + fish.right) / 2, (fish.top + fish.bottom) / 2};
    press(at, platform::MouseButton::Right);
    Rect drop{};
    ASSERT_TRUE(find("imgDrop", {at.x - 130, at.y - 70, at.x + 130, at.y + 70}, &drop));
    press({(drop.left + drop.right) / 2, (drop.top + drop.bottom) / 2});
    EXPECT_EQ(run->game().countItem("imgTuna"), 0);
    EXPECT_FALSE(find("imgTuna", inventory));
}

TEST_F(SearchTest, TheDigitReaderReadsEveryStatRow) {
    build("stats 23/45 7/7 10/10 99/99 1/1 0/1 50/52 3/4 12/15 8/9 20/20 31/31 44/47 5/5 60/60 2/2 17/18 9/9 0/0");
    const int expected[19] = {23, 7, 10, 99, 1, 0, 50, 3, 12, 8, 20, 31, 44, 5, 60, 2, 17, 9, 0};
    press({425, 20});
    press({365, 49});
    loadglyphs();
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(sim::kStatNames[i]);
        const Rect row = i < 9 ? Rect{341, 74 + 13 * i, 393, 87 + 13 * i} : Rect{442, 61 + 13 * (i - 9), 499, 74 + 13 * (i - 9)};
        std::string value;
        readnumber(onScreen(row), value);
        EXPECT_EQ(value, std::to_string(expected[i]));
    }
    freeglyphs();
}

// The game shows no picture byte for byte: each is found by the program's
// search although its pixels stray from the template and its wildcard places
// show speckled scenery.
TEST_F(SearchTest, EveryPictureOfTheGameIsDrawnOffItsTemplateAndStillFound) {
    struct Shown {
        const char* picture;
        Rect area;  // where to search, game view
    };
    struct Case {
        const char* scene;
        std::function<void()> show;
        std::vector<Shown> pictures;
    };
    const auto openBank = [this] {
        press({155, 120});
        rest(700);
        press({100, 8});
        rest(1000);
    };
    const Case cases[] = {
        {"object thing scenery 300,200 30x20 96,80,60 hover rocks", [this] { moveTo({310, 210}); rest(); },
         {{"rocks", {0, 0, 208, 18}}}},
        {"object tree tree 200,120 30x40 20,90,20 hover \"text:Chop\" hover treetext hover-at 11,4",
         [this] { moveTo({210, 130}); rest(); }, {{"treetext", {39, 2, 69, 16}}}},
        {"server free\nlogged-off", [this] { rest(10); }, {{"clickonoption", {180, 220, 330, 255}}}},
        {"server pay\nlogged-off", [this] { rest(10); }, {{"welcometors", {165, 225, 345, 250}}}},
        {"server free\naccount Miner pass1\nlogged-off", [this] { logOn(false); },
         {{"clicktoclose", {170, 195, 335, 215}}}},
        {"server free\naccount Miner pass1\nlogged-off\ndialogs Activatein14days", [this] { logOn(false); },
         {{"Activatein14days", {95, 225, 415, 260}}}},
        {"object rat monster 250,150 20x20 120,30,30 time 5000", [this] { press({260, 160}); },
         {{"combat", {25, 15, 165, 40}}}},
        {"object spot fishspot 200,150 30x20 40,60,160 menu net menu bait",
         [this] { press({215, 160}, platform::MouseButton::Right); },
         {{"net", {125, 90, 305, 230}}, {"bait", {125, 90, 305, 230}}}},
        {"inventory tin copper\nslot 27 imgTuna", [this] { moveTo({495, 20}); rest(10); },
         {{"tin", {265, 35, 508, 240}}, {"copper", {265, 35, 508, 240}}, {"imgTuna", {265, 35, 508, 240}}}},
        {"object banker banker 150,110 12x26 0,0,0 hover banker\ninventory tin",
         [this] { press({155, 120}); rest(700); moveTo({100, 100}); }, {{"accessbank", {0, 0, 250, 20}}}},
        {"object banker banker 150,110 12x26 0,0,0 hover banker busy 1", [this] { press({155, 120}); rest(700); },
         {{"bankerbusy", {0, 303, 105, 320}}}},
        {"object banker banker 150,110 12x26 0,0,0 hover banker\ninventory tin",
         [&] { openBank(); press({112, 61}); },
         {{"bankheader", {40, 0, 200, 20}}, {"closebankpic", {370, 0, 470, 20}}, {"whiteone", {260, 255, 300, 280}},
          {"tin", {85, 40, 140, 82}}}},
        {"tired", [] {}, {{"tootired", {0, 290, 200, 315}}}},
    };
    for (const Case& c : cases) {
        build(c.scene);
        c.show();
        for (const Shown& p : c.pictures) {
            SCOPED_TRACE(std::string(p.picture) + " in " + c.scene);
            Rect found{};
            ASSERT_TRUE(find(p.picture, p.area, &found));
            expectDrawnOffTemplate(p.picture, found);
        }
    }
}

// Drawn with a scatter one over the tolerance, a picture is no longer found
// where the same drawing within the tolerance is.
TEST_F(SearchTest, APictureStrayingOneOverTheToleranceIsMissed) {
    build("");
    const Point at{700, 500};  // right of the game view: the game does not draw there
    for (const char* name : {"rocks", "clickonoption", "combat", "bankheader", "whiteone", "tin"}) {
        const platform::Frame templ = screen::loadPicture(name);
        ASSERT_GT(templ.width, 0) << name;
        for (const int spread : {sim::kDrawnSpread, sim::kDrawnSpread + 1}) {
            SCOPED_TRACE(std::string(name) + " spread " + std::to_string(spread));
            const Rect area{at.x - 6, at.y - 4, at.x + templ.width + 6, at.y + templ.height + 4};
            desktop().fill(area, platform::rgb(70, 60, 50));
            sim::drawAsGame(desktop().image(), templ, at.x, at.y, spread);
            int atSpread = 0;  // channels off by the whole spread
            for (int y = 0; y < templ.height; ++y)
                for (int x = 0; x < templ.width; ++x) {
                    const platform::Colour t = templ.at(x, y);
                    const platform::Colour c = desktop().image().at(at.x + x, at.y + y);
                    if (sim::isWildcard(t)) continue;
                    for (const int d : {platform::redOf(c) - platform::redOf(t), platform::greenOf(c) - platform::greenOf(t),
                                        platform::blueOf(c) - platform::blueOf(t)})
                        atSpread += std::abs(d) == spread ? 1 : 0;
                }
            EXPECT_GT(atSpread, 0);
            Rect found{};
            const bool hit = findbitmap(templ, found, area);
            EXPECT_EQ(hit, spread == sim::kDrawnSpread);
            if (hit) {
                EXPECT_EQ((Point{found.left, found.top}), at);
            }
        }
    }
}

TEST_F(SearchTest, ColourSearchFindsTheObjectAndMissesDecoysAndGreys) {
    const platform::Colour rock = platform::rgb(96, 80, 60);
    build("object decoy decoy 100,100 20x20 105,89,69\n"   // off by 9 per channel
          "object corner decoy 420,10 30x20 96,80,60\n"    // the excluded corner
          "object rock rock 300,200 20x16 96,80,60\n"
          "pixel 50,50 128,128,128\n");
    platform::Point pt{};
    // The whole view but the corner top right: the rock, not the decoy left of it.
    ASSERT_TRUE(findcolour(rock, pt, onScreen({0, 40, 511, 343}), true, true, false, 8, {}));
    EXPECT_EQ((Point{pt.x - origin().x, pt.y - origin().y}), (Point{300, 200}));
    EXPECT_FALSE(findcolour(rock, pt, onScreen({0, 40, 250, 343}), true, true, false, 8, {}));
    EXPECT_TRUE(findcolour(platform::rgb(105, 89, 69), pt, onScreen({0, 40, 250, 343}), true, true, false, 0, {}));
    EXPECT_TRUE(findcolour(rock, pt, onScreen({300, 0, 511, 39}), true, true, false, 8, {}));  // the corner object
    // The grey pixel is no clearly coloured dark pixel and is a pure grey; the rock is the opposite.
    const platform::Colour grey = desktop().readPixel(origin().x + 50, origin().y + 50);
    const platform::Colour rockPixel = desktop().readPixel(origin().x + 305, origin().y + 205);
    EXPECT_TRUE(notgrey(grey));
    EXPECT_FALSE(notgrey(rockPixel));
    EXPECT_FALSE(notgreyinrange(grey, 100, 150));
    EXPECT_TRUE(notgreyinrange(rockPixel, 0, 255));
}

}  // namespace
