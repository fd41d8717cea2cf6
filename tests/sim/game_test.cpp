// The simulated game reacts to input the way the program expects the game to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"
#include "sim/picturebook.h"
#include "sim/virtualhost.h"
#include "support/virtualdesktop.h"

namespace {

using platform::Point;
using platform::rgb;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = testsupport::installVirtualDesktop();
        game = std::make_unique<sim::Game>();
    }
    void TearDown() override {
        host.reset();
        platform::install(nullptr);
    }
    void show() { host = std::make_unique<sim::VirtualHost>(*desktop, *game, origin); }
    // Screen pixel at a game-view point, as the program would read it.
    platform::Colour at(Point p) { return desktop->readPixel(origin.x + p.x, origin.y + p.y); }
    void moveTo(Point p) { desktop->setCursorPos(origin.x + p.x, origin.y + p.y); }
    void click(Point p, platform::MouseButton b = platform::MouseButton::Left) {
        moveTo(p);
        desktop->sendButton(b, true);
        desktop->sendButton(b, false);
    }
    void type(const std::string& text) {
        for (char c : text) {
            desktop->sendKey(static_cast<unsigned char>(c), true);
            desktop->sendKey(static_cast<unsigned char>(c), false);
        }
        desktop->sendKey(platform::key::Enter, true);
        desktop->sendKey(platform::key::Enter, false);
    }
    void later(int ms) { desktop->runUntil(desktop->nowMs() + ms); }
    // True when the picture's ink (every non-wildcard pixel) is on the view at
    // p, within the scatter the game draws it with.
    bool drawn(const platform::Frame& pic, Point p) {
        auto near = [](platform::Colour a, platform::Colour b) {
            return std::abs(platform::redOf(a) - platform::redOf(b)) <= sim::kDrawnSpread &&
                   std::abs(platform::greenOf(a) - platform::greenOf(b)) <= sim::kDrawnSpread &&
                   std::abs(platform::blueOf(a) - platform::blueOf(b)) <= sim::kDrawnSpread;
        };
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                if (!sim::isWildcard(pic.at(x, y)) && !near(at({p.x + x, p.y + y}), pic.at(x, y))) return false;
        return true;
    }
    sim::GameObject rock(Point p) {
        sim::GameObject o;
        o.name = "rock";
        o.kind = "rock";
        o.behaviour = sim::Behaviour::Gather;
        o.area = {p.x, p.y, p.x + 20, p.y + 16};
        o.colour = rgb(96, 80, 60);
        o.hover = {"text:Mine Rock"};
        o.gives = "tin";
        o.action_ms = 1000;
        return o;
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<sim::Game> game;
    std::unique_ptr<sim::VirtualHost> host;
    Point origin{137, 91};
};

TEST_F(GameTest, TheGameViewIsAChildOfATitledWindowAtTheOrigin) {
    show();
    for (const char* title : sim::kGameTitles) EXPECT_TRUE(desktop->topLevelByTitle(title).empty() == (title != sim::kGameTitles[0]));
    const auto top = desktop->topLevelByTitle(sim::kGameTitles[0]);
    ASSERT_EQ(top.size(), 1u);
    int views = 0;
    for (const platform::WindowInfo& w : desktop->descendants(top[0].id))
        if (w.rect.width() == 512 && w.rect.height() == 344) {
            ++views;
            EXPECT_EQ(w.rect.left, origin.x);
            EXPECT_EQ(w.rect.top, origin.y);
        }
    EXPECT_EQ(views, 1);
}

TEST_F(GameTest, HoverTextComesUpAfterTheDelayAndWildcardsShowTheGround) {
    game->addObject(rock({300, 200}));
    game->setHoverDelay(150);
    show();
    const platform::Frame text = sim::PictureBook::textPicture("Mine Rock", sim::ink::White);
    moveTo({305, 205});
    later(149);
    EXPECT_FALSE(drawn(text, {2, 3}));
    later(1);
    EXPECT_TRUE(drawn(text, {2, 3}));
    // Under the picture's wildcard pixels lies the ground, not the wildcard grey.
    int wildcards = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (sim::isWildcard(text.at(x, y))) {
                ++wildcards;
                EXPECT_FALSE(sim::isWildcard(at({2 + x, 3 + y})));
            }
    EXPECT_GT(wildcards, 0);
    // Moving within the rock keeps the text; leaving it takes the text away.
    moveTo({310, 210});
    EXPECT_TRUE(drawn(text, {2, 3}));
    moveTo({100, 100});
    EXPECT_FALSE(drawn(text, {2, 3}));
}

TEST_F(GameTest, ADecoyHoverTextIsOffByNinePerChannel) {
    sim::GameObject o = rock({300, 200});
    o.hoverShift = 9;
    game->addObject(o);
    show();
    moveTo({305, 205});
    later(500);
    const platform::Frame text = sim::PictureBook::textPicture("Mine Rock", sim::ink::White);
    EXPECT_FALSE(drawn(text, {2, 3}));
    EXPECT_TRUE(drawn(sim::PictureBook::shifted(text, 9), {2, 3}));
    EXPECT_EQ(at({2, 3}), rgb(246, 246, 246));
}

TEST_F(GameTest, MiningFillsASlotAndTheRockRunsOutMovesAndComesBack) {
    sim::GameObject o = rock({300, 200});
    o.uses = 2;
    o.respawn_ms = 5000;
    o.moveBy = {3, -2};
    game->addObject(o);
    show();
    click({305, 205});
    later(999);
    EXPECT_EQ(game->countItem("tin"), 0);
    later(1);
    EXPECT_EQ(game->countItem("tin"), 1);
    EXPECT_EQ(game->slot(0), "tin");
    EXPECT_EQ(game->object("rock")->area.left, 303);
    EXPECT_NE(at({301, 205}), rgb(96, 80, 60));  // ground where the rock was
    EXPECT_EQ(at({304, 200}), rgb(96, 80, 60));
    click({305, 205});
    later(1000);
    EXPECT_EQ(game->countItem("tin"), 2);
    EXPECT_TRUE(game->object("rock")->exhausted);
    EXPECT_EQ(at({310, 205}), rgb(90, 90, 90));
    click({310, 205});  // an exhausted rock gives nothing
    later(1000);
    EXPECT_EQ(game->countItem("tin"), 2);
    later(3999);  // back 5 s after it ran out
    EXPECT_TRUE(game->object("rock")->exhausted);
    later(1);
    EXPECT_FALSE(game->object("rock")->exhausted);
    EXPECT_EQ(at({310, 205}), rgb(96, 80, 60));
}

TEST_F(GameTest, HoveringTheTabOpensTheInventoryAndTheLastSlotShowsOrange) {
    for (int i = 0; i < 29; ++i) game->addItem("tin");
    show();
    auto orangeInCorner = [&] {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x)
                if (at({x, y}) == sim::ink::Orange) return true;
        return false;
    };
    moveTo({480, 225});  // the last slot, inventory closed
    later(1000);
    EXPECT_FALSE(game->inventoryOpen());
    EXPECT_FALSE(orangeInCorner());
    moveTo({495, 20});
    EXPECT_TRUE(game->inventoryOpen());
    moveTo({480, 225});
    later(1000);
    EXPECT_FALSE(orangeInCorner()) << "the last slot is still empty";
    game->addItem("copper");
    moveTo({481, 225});
    later(1000);
    EXPECT_TRUE(game->inventoryOpen());
    EXPECT_TRUE(orangeInCorner());
    EXPECT_EQ(game->freeSlots(), 0);
    EXPECT_FALSE(game->addItem("tin"));
    moveTo({20, 20});  // leaving the panel closes it
    EXPECT_FALSE(game->inventoryOpen());
    EXPECT_FALSE(orangeInCorner());
}

TEST_F(GameTest, LogOnTakesAClickTheNameAndPasswordThenTheDialogs) {
    struct Case {
        bool pay;
        Point button;
    };
    for (const Case c : {Case{false, {355, 280}}, Case{true, {260, 290}}}) {
        game->setServer(c.pay);
        game->setAccount("Miner", "pass1");
        game->setLogonDialogs({"clicktoclose", "Activatein14days"});
        show();
        game->logOff();
        EXPECT_EQ(game->logonState(), "screen");
        click({100, 100});  // not the button
        EXPECT_EQ(game->logonState(), "screen");
        click(c.button);
        EXPECT_EQ(game->logonState(), "user");
        desktop->sendKey(platform::key::Shift, true);
        desktop->sendKey('m', true);
        desktop->sendKey('m', false);
        desktop->sendKey(platform::key::Shift, false);
        type("iner");
        EXPECT_EQ(game->typedUser(), "Miner");
        type("pass1");
        EXPECT_EQ(game->logonState(), "dialogs");
        desktop->sendKey(platform::key::Enter, true);  // Enter closes nothing
        EXPECT_EQ(game->logonState(), "dialogs");
        click({252, 204});  // centre of the "click to close" text
        EXPECT_EQ(game->logonState(), "dialogs");
        click({251, 244});  // centre of the second dialog's text
        EXPECT_TRUE(game->loggedIn());
        // A wrong password goes back to the log-on screen.
        game->logOff();
        click(c.button);
        type("Miner");
        type("wrong");
        EXPECT_EQ(game->logonState(), "screen");
        host.reset();
    }
}

TEST_F(GameTest, TheStatsListDrawsEachRowInTheGameDigits) {
    game->setStat(0, {23, 45});   // Attack, first column
    game->setStat(18, {7, 7});    // Quest points, last row of the second column
    show();
    click({425, 20});
    click({365, 49});
    const sim::PictureBook book;
    const platform::Rect attack = sim::Game::statRowRect(0);
    const platform::Rect quest = sim::Game::statRowRect(18);
    EXPECT_EQ(attack, (platform::Rect{341, 74, 393, 87}));
    EXPECT_EQ(quest, (platform::Rect{442, 178, 499, 191}));
    int x = attack.left + 2;
    for (const char* glyph : {"P2", "P3", "BACKSLASH", "P4", "P5"}) {
        const platform::Frame g = *book.get(glyph);
        EXPECT_TRUE(drawn(g, {x, attack.top + 1})) << glyph;
        x += g.width;
    }
    EXPECT_TRUE(drawn(*book.get("P7"), {quest.left + 2, quest.top + 1}));
    // Clicking elsewhere in the game closes the panel.
    click({100, 100});
    EXPECT_FALSE(drawn(*book.get("P7"), {quest.left + 2, quest.top + 1}));
}

TEST_F(GameTest, MenusUseAndDropWorkOnObjectsAndItems) {
    sim::GameObject spot;
    spot.name = "spot";
    spot.kind = "fishspot";
    spot.behaviour = sim::Behaviour::Gather;
    spot.area = {200, 150, 230, 170};
    spot.colour = rgb(40, 60, 160);
    spot.menu = {"text:Net", "text:Bait"};
    spot.gives = "shrimp";
    spot.action_ms = 500;
    game->addObject(spot);
    sim::GameObject fire;
    fire.name = "fire";
    fire.kind = "fire";
    fire.behaviour = sim::Behaviour::Use;
    fire.area = {100, 200, 120, 220};
    fire.colour = rgb(230, 120, 20);
    fire.takes = "shrimp";
    fire.gives = "cooked_shrimp";
    fire.action_ms = 800;
    game->addObject(fire);
    show();

    click({210, 160}, platform::MouseButton::Right);
    EXPECT_TRUE(drawn(sim::PictureBook::textPicture("Bait", sim::ink::White), {190, 164 + 14}));
    click({195, 180});  // the second row
    later(500);
    EXPECT_EQ(game->slot(0), "shrimp");

    // Use the shrimp on the fire: it comes back cooked.
    moveTo({495, 20});
    click({288, 53});  // slot 0
    click({110, 210});
    later(800);
    EXPECT_EQ(game->slot(0), "cooked_shrimp");

    // The fire does nothing with no item in hand.
    click({110, 210});
    later(2000);
    EXPECT_EQ(game->countItem("cooked_shrimp"), 1);

    // Drop through the item's menu: its last row.
    moveTo({495, 20});
    click({288, 53}, platform::MouseButton::Right);
    const Point menuAt{288 - 20, 53 + 4};
    click({menuAt.x + 2, menuAt.y + 14 + 3});
    EXPECT_EQ(game->countItem("cooked_shrimp"), 0);
}

TEST_F(GameTest, TheFurnaceMeltsOneOfEachOreIntoABar) {
    sim::GameObject furnace;
    furnace.name = "furnace";
    furnace.kind = "furnace";
    furnace.behaviour = sim::Behaviour::Smelt;
    furnace.area = {100, 200, 120, 220};
    furnace.colour = rgb(60, 56, 52);
    furnace.takes = "copper+tin";
    furnace.gives = "bronze";
    furnace.action_ms = 1000;
    game->addObject(furnace);
    for (const char* item : {"tin", "copper", "copper", "coal"}) game->addItem(item);
    show();
    auto useOnFurnace = [this](int slot) {
        moveTo({495, 20});
        click({288 + 49 * (slot % 5), 53 + 34 * (slot / 5)});
        click({110, 210});
        later(1000);
    };
    // Copper picked first: the bar takes its place and the tin is used up.
    useOnFurnace(1);
    EXPECT_EQ(game->slot(1), "bronze");
    EXPECT_EQ(game->slot(0), "");
    // No tin left: the second copper stays copper; coal is no ore of bronze.
    useOnFurnace(2);
    useOnFurnace(3);
    EXPECT_EQ(game->slot(2), "copper");
    EXPECT_EQ(game->slot(3), "coal");
    EXPECT_EQ(game->countItem("bronze"), 1);
}

TEST_F(GameTest, AMonsterFightsDiesAndLeavesBonesToPickUp) {
    sim::GameObject rat;
    rat.name = "rat";
    rat.kind = "monster";
    rat.behaviour = sim::Behaviour::Fight;
    rat.area = {250, 150, 270, 170};
    rat.colour = rgb(120, 30, 30);
    rat.action_ms = 3000;
    rat.drops = "bones";
    game->addObject(rat);
    show();
    click({260, 160});
    EXPECT_TRUE(game->fighting());
    click({95, 65});  // aggressive
    EXPECT_EQ(game->fightingStyle(), 1);
    later(3000);
    EXPECT_FALSE(game->fighting());
    EXPECT_FALSE(game->object("rat")->present);
    const sim::GameObject* bones = game->object("rat-bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(at({bones->area.left, bones->area.top}), rgb(255, 255, 255));
    click({bones->area.left + 1, bones->area.top + 1});
    EXPECT_EQ(game->countItem("bones"), 1);
    // Clicking bones in the inventory buries them.
    moveTo({495, 20});
    click({288, 53});
    EXPECT_EQ(game->countItem("bones"), 0);
}

TEST_F(GameTest, ThePixelUnderTheCursorFlickersAndTheChatKeepsTypedKeys) {
    game->setFlicker(rgb(10, 10, 10), rgb(250, 250, 250), 60);
    show();
    moveTo({150, 150});
    const platform::Colour first = at({150, 150});
    later(60);
    const platform::Colour second = at({150, 150});
    EXPECT_NE(first, second);
    later(60);
    EXPECT_EQ(at({150, 150}), first);
    type("sell 5 iron");
    EXPECT_EQ(game->chatSent(), std::vector<std::string>{"sell 5 iron"});
    EXPECT_EQ(game->chatTyped(), "");
}

// ---- the minimap world ----

TEST_F(GameTest, AMinimapClickWalksThePlayerThereAndAWallStopsHim) {
    game->setWorldText(
        "size 200 200\n"
        "start 100,100\n"
        "rect 120,60,121,140 wall\n"
        "rect 60,20,90,40 bank\n");
    show();
    const Point centre = sim::Game::kMinimapCentre;
    // The wall 20 pixels east of the player shows 20 pixels right of the centre,
    // in nearly the wall's colour.
    EXPECT_TRUE(sim::World::near(at({centre.x + 20, centre.y}), sim::World::kWall));
    EXPECT_FALSE(sim::World::near(at({centre.x + 21, centre.y}), sim::World::kWall));
    const struct {
        Point clickOffset;
        int after_ms;
        Point player;
    } steps[] = {
        {{-10, 0}, 10 * sim::Game::kWalkStep_ms, {90, 100}},       // a pixel per step
        {{-10, -5}, 5 * sim::Game::kWalkStep_ms, {85, 95}},        // diagonally first
        {{40, 0}, 60 * sim::Game::kWalkStep_ms, {119, 95}},        // stopped beside the wall
        {{-30, -60}, 70 * sim::Game::kWalkStep_ms, {89, 35}},      // onto the bank floor
    };
    for (const auto& s : steps) {
        click({centre.x + s.clickOffset.x, centre.y + s.clickOffset.y});
        later(s.after_ms);
        EXPECT_EQ(game->player(), s.player) << s.clickOffset.x << "," << s.clickOffset.y;
    }
    EXPECT_TRUE(game->world()->onBank(game->player()));
}

// A wall in the way is slid along only towards the target (round its end when
// that lies towards the target), never left behind by a way leading off, and
// a one-pixel diagonal wall lets no step through its gaps.
TEST_F(GameTest, AWalkSlidesAlongAWallOnlyTowardsTheTargetAndNeverThroughADiagonalGap) {
    const struct {
        Point start;
        Point target;
        Point end;
    } walks[] = {
        {{119, 100}, {125, 50}, {125, 50}},   // up along the wall and round its top end
        {{119, 100}, {125, 100}, {119, 100}},  // straight behind it: no way round
        {{119, 100}, {125, 130}, {119, 130}},  // down along it, where it still stands at the end
        {{40, 100}, {70, 70}, {52, 88}},       // the diagonal wall's gaps are closed
    };
    for (const auto& w : walks) {
        host.reset();
        game = std::make_unique<sim::Game>();
        std::string text = "size 200 200\nstart " + std::to_string(w.start.x) + "," + std::to_string(w.start.y) +
                           "\nrect 120,60,121,140 wall\n";
        for (int i = 0; i <= 20; ++i)  // x - y = -35, from (50,85) down to the right
            text += "rect " + std::to_string(50 + i) + "," + std::to_string(85 + i) + "," + std::to_string(51 + i) +
                    "," + std::to_string(86 + i) + " wall\n";
        game->setWorldText(text);
        show();
        const Point centre = sim::Game::kMinimapCentre;
        click({centre.x + w.target.x - w.start.x, centre.y + w.target.y - w.start.y});
        later(100 * sim::Game::kWalkStep_ms);
        EXPECT_EQ(game->player(), w.end) << w.target.x << "," << w.target.y;
    }
}

TEST_F(GameTest, ThingsOfTheBankShowOnlyWhileThePlayerStandsInIt) {
    game->setWorldText("size 200 200\nstart 100,100\nrect 60,20,90,40 bank\n");
    sim::GameObject banker = rock({150, 110});
    banker.name = "banker";
    banker.behaviour = sim::Behaviour::Banker;
    banker.colour = rgb(0, 0, 0);
    banker.where = "bank";
    game->addObject(banker);
    show();
    EXPECT_NE(at({155, 115}), rgb(0, 0, 0));
    click({sim::Game::kMinimapCentre.x - 20, sim::Game::kMinimapCentre.y - 70});
    later(100 * sim::Game::kWalkStep_ms);
    EXPECT_EQ(at({155, 115}), rgb(0, 0, 0));
}

TEST_F(GameTest, ThingsOfAPlaceShowOnlyWithinItsReach) {
    sim::GameObject bed = rock({150, 110});
    bed.name = "bed";
    bed.colour = rgb(150, 4, 4);
    bed.where = "room";
    game->addObject(bed);
    const struct {
        const char* reach;  // after the place's point
        int away;           // the player's distance from the place, either way
        bool shown;
    } cases[] = {{" 3", 3, true}, {" 3", 4, false}, {"", 16, true}, {"", 17, false}};
    for (const auto& c : cases) {
        game->setWorldText("size 200 200\nstart " + std::to_string(100 - c.away) + ",100\nplace room 100,100" +
                           c.reach + "\n");
        if (!host) show();
        EXPECT_EQ(at({155, 115}) == bed.colour, c.shown) << "reach" << c.reach << ", " << c.away << " away";
    }
    EXPECT_THROW(game->setWorldText("size 200 200\nplace room 100,100 near\n"), std::invalid_argument);
}

}  // namespace
