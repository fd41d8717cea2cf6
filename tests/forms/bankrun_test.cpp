// The bank run form: its choices and defaults, the colour panels and picks, the
// reference pictures, its own wait, and the inventory and tiredness checks
// against the simulated game.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "forms/forms_fixture.h"
#include "screen/pictures.h"
#include "sim/game.h"
#include "sim/virtualhost.h"

namespace {

using platform::Point;
using platform::rgb;

class BankRunTest : public FormsTest {};

// Collects the item texts in list order, so the comparisons below also check the order.
std::vector<std::string> items(const QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
}

TEST_F(BankRunTest, ChoicesStartAtTheirDefaults) {
    EXPECT_EQ(bankrun->windowTitle(), "Bank Run");
    const struct {
        QCheckBox* box;
        const char* caption;
    } checks[] = {
        {bankrun->usebankrun, "Use Bank Run"},
        {bankrun->usebedrun, "Use Bed Run"},
        {bankrun->chkDroprubbish, "Drop rubbish fish"},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(c.box->text(), c.caption);
        EXPECT_FALSE(c.box->isChecked()) << c.caption;
    }
    const struct {
        QComboBox* box;
        std::vector<std::string> items;
    } lists[] = {
        {bankrun->miningsite, {"South West Varrock", "Barbarian Village", "South East Varrock (Broken!)", "Rimmington"}},
        {bankrun->oretypebox, {"Tin ore", "Copper ore", "Iron ore", "Coal ore", "Clay"}},
        {bankrun->fishingsite, {"Karamja Island", "East Port Sarim"}},
        {bankrun->fishtypebox, {"Lobsters", "Swordfish", "Shrimp"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.box->objectName().toStdString());
        EXPECT_EQ(items(l.box), l.items);
        EXPECT_EQ(l.box->currentIndex(), 0);
    }
    EXPECT_EQ(bankrun->bankrunhelp->text(), "");  // emptied at creation
}

TEST_F(BankRunTest, UsingTheBankRunChecksTheInventoryCheckButUncheckingLeavesIt) {
    rune->invfullcheck->setChecked(false);
    bankrun->usebankrun->setChecked(true);
    EXPECT_TRUE(rune->invfullcheck->isChecked());
    // The link is checked for being set before it is called, so a missing link fails the test
    // instead of crashing it.
    EXPECT_TRUE(links.usebankrun && links.usebankrun());
    bankrun->usebankrun->setChecked(false);
    EXPECT_TRUE(rune->invfullcheck->isChecked());
    EXPECT_FALSE(links.usebankrun());
}

TEST_F(BankRunTest, PanelsStartWithTheFormsColoursAndDefaultButtonsRestoreThem) {
    const struct {
        TColourPanel* panel;
        QPushButton* button;
        TColor start;
        TColor afterDefault;
    } rows[] = {
        {bankrun->Wall, bankrun->Button1, 6841448, 6841448},
        {bankrun->path, bankrun->Button4, 4736072, 4210752},  // Default gives a plain grey
        {bankrun->bank, bankrun->Button5, 1575024, 1575024},
        {bankrun->orangetext, bankrun->Button3, 4756735, 4756735},
        {bankrun->landmarkcolour, bankrun->Button6, 6774880, 6774880},
        {bankrun->rivercolour, bankrun->Button7, 8406056, 8406056},
    };
    // Every panel must first show its start colour, before any Default button is pressed.
    for (const auto& r : rows) EXPECT_EQ(r.panel->colour(), r.start) << r.panel->objectName().toStdString();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.panel->objectName().toStdString());
        EXPECT_EQ(r.button->text(), "Default");
        // Every panel gets the same marker colour first, so it shows that a Default button
        // restores only its own panel and leaves the other five alone.
        for (const auto& other : rows) other.panel->setColour(rgb(1, 2, 3));
        r.button->click();
        EXPECT_EQ(r.panel->colour(), r.afterDefault);
        for (const auto& other : rows) {
            if (other.panel != r.panel) {
                EXPECT_EQ(other.panel->colour(), rgb(1, 2, 3));
            }
        }
    }
}

TEST_F(BankRunTest, ReferencePicturesHaveTheirSizesAndWildcards) {
    const struct {
        const char* name;
        int width, height, wildcards;
    } pictures[] = {
        {"swvarrocklandmark", 32, 43, 1204}, {"barbvilllandmark", 2, 3, 0},   {"sevarrockgroundmat", 64, 63, 0},
        {"rimmingtongroundmat", 14, 54, 0},  {"karamjalandmark", 2, 2, 0},    {"sealandmark", 2, 2, 0},
        {"player", 5, 5, 12},                {"guardhouse", 4, 4, 0},         {"imgSEVarrock2", 4, 3, 3},
        {"DraynorBank", 38, 1, 0},           {"banker", 42, 10, 127},         {"accessbank", 234, 10, 879},
        {"bankerbusy", 82, 10, 283},         {"bankheader", 28, 10, 69},      {"closebankpic", 75, 10, 0},
        {"whiteone", 19, 10, 61},            {"redone", 19, 10, 61},          {"tootired", 107, 10, 429},
        {"tin", 10, 11, 2},                  {"copper", 11, 12, 0},           {"iron", 11, 10, 2},
        {"coal", 25, 8, 2},                  {"clay", 11, 10, 2},             {"shrimp", 20, 5, 39},
        {"bronze", 39, 9, 44},               {"intersection", 8, 4, 16},      {"rest", 22, 9, 62},
        {"karamjabedhut", 3, 2, 0},          {"draynorbed", 19, 27, 0},       {"faladorsouthbed", 3, 3, 0},
        {"imgFaladorFurnace", 5, 4, 0},      {"imgfaladorbank", 2, 2, 0},     {"imgSmelt", 41, 10, 143},
        {"imgTuna", 25, 12, 0},              {"imgDrop", 25, 10, 80},         {"faladorterminus", 68, 1, 0},
        {"barbarianterminus", 1, 59, 0},     {"portsarimterminus", 2, 2, 0},  {"sevarrocklandmark", 8, 8, 21},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        TImage* image = bankrun->picture(p.name);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->bitmap(), nullptr);
        EXPECT_EQ(image->Picture.width, p.width);
        EXPECT_EQ(image->Picture.height, p.height);
        // Only the low 24 bits are compared with the wildcard grey, so whatever the top byte holds
        // does not matter.
        const auto wild = std::count_if(image->Picture.pixels.begin(), image->Picture.pixels.end(),
                                        [](TColor c) { return (c & 0xFFFFFF) == screen::kWildcardGrey; });
        EXPECT_EQ(wild, p.wildcards);
    }
    // Lookup ignores case: "IMGTUNA" and "imgdrop" find imgTuna and imgDrop.
    EXPECT_EQ(bankrun->picture("IMGTUNA"), &bankrun->imgTuna);
    EXPECT_EQ(bankrun->picture("imgdrop"), &bankrun->imgDrop);
    EXPECT_EQ(bankrun->picture("nosuchpicture"), nullptr);
}

// ---- colour picks ----

class ColourPickTest : public BankRunTest {
protected:
    void SetUp() override {
        BankRunTest::SetUp();
        // Two known colours: the cursor starts over the first, and tests move it to the second.
        desktop->setPixel(100, 100, rgb(1, 2, 3));
        desktop->setPixel(200, 200, rgb(4, 5, 6));
        desktop->userMove(100, 100);
        // The form is shown because hiding it ends a pick, as HidingTheFormEndsThePick checks.
        bankrun->show();
    }
    std::string help() const { return bankrun->bankrunhelp->text().toStdString(); }
};

TEST_F(ColourPickTest, FollowsTheCursorUntilTheSecondaryButton) {
    std::string prompt;
    // The timeline: the prompt is read at 50 ms, the cursor moves at 250 ms, and the button goes
    // down at 520 ms, so the last read, at 500 ms, already sees the second colour.
    desktop->at(50, [&] { prompt = help(); });
    desktop->at(250, [this] { desktop->userMove(200, 200); });
    desktop->at(520, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    bankrun->WallDblClick();
    EXPECT_EQ(prompt, "Move cursor over desired colour and right click");
    EXPECT_EQ(bankrun->Wall->colour(), rgb(4, 5, 6));
    EXPECT_EQ(help(), "Colour stored");
    EXPECT_EQ(desktop->nowMs(), 600);  // reads every 100 ms; the button is seen at the next test
    // Picking one panel leaves the other panels at their defaults.
    EXPECT_EQ(bankrun->path->colour(), Tbankrun::kPathColour);
}

TEST_F(ColourPickTest, AButtonAlreadyHeldEndsThePickBeforeAnyRead) {
    // The button is already down when the pick starts, so it ends at time 0 without a read and the
    // panel keeps its default colour.
    desktop->userButton(platform::MouseButton::Right, true);
    bankrun->orangetextDblClick();
    EXPECT_EQ(bankrun->orangetext->colour(), Tbankrun::kOrangeTextColour);
    EXPECT_EQ(help(), "Colour stored");
    EXPECT_EQ(desktop->nowMs(), 0);
}

TEST_F(ColourPickTest, HidingTheFormEndsThePick) {
    // Hidden at 350 ms, the form is seen hidden at the 400 ms read, so the colour stays the one
    // under the unmoved cursor.
    desktop->at(350, [this] { bankrun->hide(); });
    bankrun->rivercolourDblClick();
    EXPECT_EQ(bankrun->rivercolour->colour(), rgb(1, 2, 3));
    EXPECT_EQ(help(), "Colour stored");
    EXPECT_EQ(desktop->nowMs(), 400);
}

TEST_F(ColourPickTest, TheLandmarkPickRecoloursTheChosenLandmarkButItsWildcards) {
    const platform::Frame before = bankrun->swvarrocklandmark.Picture;
    // No landmark chosen yet: only the panel changes.
    desktop->at(150, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    bankrun->landmarkcolourDblClick();
    EXPECT_EQ(bankrun->landmarkcolour->colour(), rgb(1, 2, 3));
    EXPECT_EQ(bankrun->swvarrocklandmark.Picture.pixels, before.pixels);

    // The button is let go first; a button still held would end the next pick before any read, and
    // the cursor moves to the second colour.
    desktop->userButton(platform::MouseButton::Right, false);
    desktop->userMove(200, 200);
    // The chosen landmark is the picture the pick recolours.
    bankrun->currentlandmark = &bankrun->swvarrocklandmark;
    // Scheduled relative to the current virtual time, since the first pick already moved the clock
    // on.
    desktop->at(desktop->nowMs() + 150, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    bankrun->landmarkcolourDblClick();
    const platform::Frame& after = bankrun->swvarrocklandmark.Picture;
    int wild = 0;
    // Each pixel that was wildcard grey keeps its value, and every other pixel takes the picked
    // colour; the wildcard count must match the 1204 in the picture table.
    for (std::size_t i = 0; i < after.pixels.size(); ++i) {
        if ((before.pixels[i] & 0xFFFFFF) == screen::kWildcardGrey) {
            ++wild;
            EXPECT_EQ(after.pixels[i], before.pixels[i]);
        } else {
            EXPECT_EQ(after.pixels[i], rgb(4, 5, 6));
        }
    }
    EXPECT_EQ(wild, 1204);
}

// ---- the form's own wait ----

class MsleepTest : public BankRunTest {};

TEST_F(MsleepTest, WaitsItsLengthAndNestedWaitsShareTheOneTimer) {
    const struct {
        const char* what;
        int outer_ms;
        int nestedAt_ms;   // -1: nothing nested
        int nested_ms;
        bool nestedOnMainTimer;
        std::int64_t nestedEnds_ms;
        std::int64_t outerEnds_ms;
    } cases[] = {
        {"plain", 1000, -1, 0, false, 0, 1000},
        {"zero", 0, -1, 0, false, 0, 0},
        // The shorter nested wait re-arms the timer; its event ends both.
        {"shorter nested", 1000, 300, 200, false, 500, 500},
        {"longer nested", 1000, 300, 2000, false, 2300, 2300},
        // The same interval keeps the running countdown.
        {"same nested", 1000, 300, 1000, false, 1000, 1000},
        // The main window's waits have a timer of their own.
        {"main window's wait nested", 1000, 300, 200, true, 500, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding the fixture per case restarts the virtual clock, so each case's times count
        // from zero.
        TearDown();
        SetUp();
        std::int64_t nestedEnd = -1;
        // Case times: the shorter nested wait, started at 300 ms for 200 ms, re-arms the shared
        // timer to fire at 500 ms and that one event ends the outer wait too; the longer one moves
        // both ends to 2300 ms.
        if (c.nestedAt_ms >= 0)
            desktop->at(c.nestedAt_ms, [&] {
                // The main window's wait runs on its own timer, so in that case the outer form
                // wait still ends at 1000 ms.
                if (c.nestedOnMainTimer)
                    rune->waitms(c.nested_ms);
                else
                    bankrun->msleep(c.nested_ms);
                nestedEnd = desktop->nowMs();
            });
        bankrun->msleep(c.outer_ms);
        EXPECT_EQ(desktop->nowMs(), c.outerEnds_ms);
        if (c.nestedAt_ms >= 0) {
            EXPECT_EQ(nestedEnd, c.nestedEnds_ms);
        }
        // Once every wait has returned, the form's timer must be left off.
        EXPECT_FALSE(bankrun->delaytimer.enabled());
    }
}

// The reverse nesting: a form wait started at 300 ms inside the main window's 1000 ms wait ends at
// 500 ms, and the outer wait still runs to 1000 ms.
TEST_F(MsleepTest, NestedInsideTheMainWindowsWaitItLeavesThatWaitAlone) {
    std::int64_t nestedEnd = -1;
    desktop->at(300, [&] {
        bankrun->msleep(200);
        nestedEnd = desktop->nowMs();
    });
    rune->waitms(1000);
    EXPECT_EQ(nestedEnd, 500);
    EXPECT_EQ(desktop->nowMs(), 1000);
}

TEST_F(MsleepTest, ReturnsWhenTheApplicationEnds) {
    // The application ends at 700 ms, and the 5000 ms wait must return then instead of running on.
    desktop->endAt(700);
    bankrun->msleep(5000);
    EXPECT_EQ(desktop->nowMs(), 700);
}

// ---- checks against the simulated game ----

class GameChecksTest : public BankRunTest {
protected:
    void SetUp() override {
        BankRunTest::SetUp();
        sim::PictureBook pictures;
        // The simulated game draws from the default picture folder; the test fails if that folder
        // cannot be loaded.
        ASSERT_TRUE(pictures.loadFolder(sim::PictureBook::defaultFolder()));
        game = std::make_unique<sim::Game>(std::move(pictures));
        // The host shows the game on the virtual desktop with its top-left at origin, and gamex
        // and gamey point the form's checks at that same place.
        host = std::make_unique<sim::VirtualHost>(*desktop, *game, origin);
        gamex = origin.x;
        gamey = origin.y;
    }
    void TearDown() override {
        // Torn down in reverse order of construction: the host before the game it was given, and
        // both before the desktop.
        host.reset();
        game.reset();
        BankRunTest::TearDown();
    }
    // Only the program's synthetic cursor moves, with their virtual times, so the test can check
    // the hover path.
    std::vector<std::pair<std::int64_t, Point>> moves() const {
        std::vector<std::pair<std::int64_t, Point>> out;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            if (e.kind == platform::InputEvent::Kind::Move) out.push_back({e.time_ms, {e.x, e.y}});
        return out;
    }

    Point origin{137, 91};
    std::unique_ptr<sim::Game> game;
    std::unique_ptr<sim::VirtualHost> host;
};

TEST_F(GameChecksTest, InventoryFullAsksTheLastSlotsHoverTextIn2200Ms) {
    const struct {
        const char* what;
        std::vector<int> filled;  // slots holding tin
        TColor orange;            // the panel's colour
        bool full;
    } cases[] = {
        {"empty", {}, Tbankrun::kOrangeTextColour, false},
        {"all but the last", {0, 1, 2, 27, 28}, Tbankrun::kOrangeTextColour, false},
        {"last slot taken", {29}, Tbankrun::kOrangeTextColour, true},
        {"full", {0, 1, 2, 27, 28, 29}, Tbankrun::kOrangeTextColour, true},
        // Within 8 per channel still counts; the panel's colour is what is looked for.
        {"near colour", {29}, rgb(255 - 8, 148 + 8, 72 - 8), true},
        {"other colour", {29}, rgb(255 - 9, 148, 72), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture gives each case an empty inventory and a clock back at its start.
        TearDown();
        SetUp();
        // The outcome turns on slot 29 alone: slots 0 to 28 filled without it give false, and slot
        // 29 by itself gives true.
        for (int slot : c.filled) game->setSlot(slot, "tin");
        bankrun->orangetext->setColour(c.orange);
        const std::int64_t start = desktop->nowMs();
        EXPECT_EQ(bankrun->inventoryfull(), c.full);
        EXPECT_EQ(desktop->nowMs() - start, 2200);
        EXPECT_EQ(desktop->cursorPos(), (Point{origin.x + 20, origin.y + 20}));
        const auto m = moves();
        // Three moves, a second apart: to 495,20, to the last slot at 480,225, and back to 20,20;
        // the check returns 200 ms after the last move, 2200 ms in all.
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0], (std::pair<std::int64_t, Point>{start, {origin.x + 495, origin.y + 20}}));
        EXPECT_EQ(m[1], (std::pair<std::int64_t, Point>{start + 1000, {origin.x + 480, origin.y + 225}}));
        EXPECT_EQ(m[2], (std::pair<std::int64_t, Point>{start + 2000, {origin.x + 20, origin.y + 20}}));
    }
}

// The tiredness message counts only where the chat shows it: wholly inside
// (0, 270)-(205, 320) of the game view, never touching its right or bottom edge.
TEST_F(BankRunTest, TooTiredIsLookedForInTheChatAreaOnly) {
    const platform::Frame message = bankrun->tootired.Picture;  // a copy: the form is made anew per case
    ASSERT_EQ(message.width, 107);
    ASSERT_EQ(message.height, 10);
    // 97 and 309 are the furthest top-left positions still found; one pixel more to the right or
    // down makes the message touch the area's edge and it is not found.
    const int lastx = 205 - 107 - 1;
    const int lasty = 320 - 10 - 1;
    const struct {
        const char* what;
        Point at;  // the message's top-left in the game view
        bool tired;
    } cases[] = {
        {"top left corner", {0, 270}, true},
        {"bottom right corner", {lastx, lasty}, true},
        {"a pixel left", {-1, 270}, false},
        {"a pixel up", {0, 269}, false},
        {"touching the right edge", {lastx + 1, 280}, false},
        {"touching the bottom edge", {10, lasty + 1}, false},
        {"far right in the chat line", {300, 290}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The fixture rebuild resets the game view's position, so it is set again for every case.
        gamex = 137;
        gamey = 91;
        // The screen is blackened first, so only the message's own pixels can match.
        desktop->fill({0, 0, 1280, 1024}, rgb(0, 0, 0));
        for (int y = 0; y < message.height; ++y)
            for (int x = 0; x < message.width; ++x)
                if (message.at(x, y) != screen::kWildcardGrey)
                    desktop->setPixel(gamex + c.at.x + x, gamey + c.at.y + y, message.at(x, y));
        EXPECT_EQ(bankrun->istootired(), c.tired);
    }
}

TEST_F(GameChecksTest, TooTiredReadsTheChatLines) {
    EXPECT_FALSE(bankrun->istootired());
    // An ordinary chat line is not the message.
    game->say("You get some tin");
    EXPECT_FALSE(bankrun->istootired());
    game->sayPicture("tootired");
    EXPECT_TRUE(bankrun->istootired());
    // Two more lines push the message up, still within the chat lines.
    game->say("Hello");
    game->say("World");
    EXPECT_TRUE(bankrun->istootired());
    // The game view elsewhere: not found.
    gamex += 300;
    EXPECT_FALSE(bankrun->istootired());
}

}  // namespace
