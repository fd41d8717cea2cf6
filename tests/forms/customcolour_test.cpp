// The custom colour form on a live copy of the game view: capturing, the red
// highlight under the mouse, the selected colour and its caption, what every
// way of closing stores, and the fighting options' "Grab colour".
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "engine/appletlocator.h"
#include "forms_fixture.h"
#include "platform/paths.h"
#include "runs/cusomcolourunit.h"

namespace {

using platform::rgb;

// Screen position of the game view's top-left corner; the view spans 512 by 344 pixels from here,
// and paint() and image coordinates are relative to it.
constexpr platform::Point kOrigin{137, 91};
constexpr platform::Colour kGrass = rgb(30, 90, 30);
constexpr platform::Colour kEnemy = rgb(18, 52, 86);
constexpr platform::Colour kOther = rgb(200, 40, 40);

class CustomColourTest : public FormsTest {
protected:
    // A browser window titled applettitles[0] with a 512x344 child at kOrigin is what Start finds
    // as the game view; the pixel counts used below come from this scene: enemy blocks of 10x10
    // and 4x4 (116 pixels), another colour of 10x10 (100), one black pixel, grass elsewhere.
    void SetUp() override {
        FormsTest::SetUp();
        // Cleared before the form is built so that a value left by an earlier test cannot carry
        // into this one.
        customcolourhighlighted = 0;
        browser = desktop->addWindow(0, applettitles[0], {100, 60, 700, 500});
        desktop->addWindow(browser, "", {kOrigin.x, kOrigin.y, kOrigin.x + 512, kOrigin.y + 344});
        // The game: grass with an enemy of two blocks, a black pixel and another colour.
        desktop->fill({kOrigin.x, kOrigin.y, kOrigin.x + 512, kOrigin.y + 344}, kGrass);
        paint({40, 50, 50, 60}, kEnemy);
        paint({300, 200, 304, 204}, kEnemy);
        paint({100, 100, 110, 110}, kOther);
        desktop->setPixel(kOrigin.x + 5, kOrigin.y + 5, 0);
        form = std::make_unique<Tcustomcolourform>(rune.get());
        form->show();
    }
    void TearDown() override {
        // The form goes first, while the main window and the engine it was built on still exist.
        form.reset();
        FormsTest::TearDown();
    }
    // Shifts a game-view rectangle onto the screen; right and bottom are exclusive, so {40, 50,
    // 50, 60} covers 10x10 = 100 pixels.
    void paint(const platform::Rect& r, platform::Colour c) {
        desktop->fill({kOrigin.x + r.left, kOrigin.y + r.top, kOrigin.x + r.right, kOrigin.y + r.bottom}, c);
    }
    // Runs the virtual clock forward by ms, firing every timer that falls due in that span.
    void advance(int ms) { desktop->runUntil(desktop->nowMs() + ms); }
    // Pixels of the overlay that differ from the clean capture.
    int highlighted() const {
        int n = 0;
        for (std::size_t i = 0; i < form->image.pixels.size(); ++i)
            if (form->overlay->picture.pixels[i] != form->image.pixels[i]) {
                // Every changed pixel must be exactly kHighlight, so a wrong colour fails even
                // when the count is right.
                EXPECT_EQ(form->overlay->picture.pixels[i], Tcustomcolourform::kHighlight);
                ++n;
            }
        return n;
    }

    platform::WindowId browser = 0;
    std::unique_ptr<Tcustomcolourform> form;
};

// Start locates the game view, sets gamex/gamey to its corner, copies it into image and the
// overlay, and hides btnPosition because a window was found; the capture timer then repeats every
// 1000 ms.
TEST_F(CustomColourTest, CapturesTheGameViewEverySecondUntilStopped) {
    EXPECT_EQ(form->image.width, 512);
    EXPECT_EQ(form->image.at(45, 55), 0u);  // nothing captured before Start
    form->Button1Click();
    EXPECT_EQ((platform::Point{gamex, gamey}), kOrigin);
    EXPECT_EQ(form->image.at(45, 55), kEnemy);
    EXPECT_EQ(form->image.at(0, 0), kGrass);
    EXPECT_EQ(form->overlay->picture.pixels, form->image.pixels);
    EXPECT_TRUE(form->btnPosition->isHidden());

    paint({45, 55, 46, 56}, kOther);  // the game moves on
    // At 999 ms the capture still shows the old pixel; the extra millisecond brings the next tick.
    advance(999);
    EXPECT_EQ(form->image.at(45, 55), kEnemy);
    advance(1);
    EXPECT_EQ(form->image.at(45, 55), kOther);

    // After Stop no tick captures again, so the repainted grass never shows, even 5 s later.
    form->Button2Click();
    paint({45, 55, 46, 56}, kGrass);
    advance(5000);
    EXPECT_EQ(form->image.at(45, 55), kOther);
}

TEST_F(CustomColourTest, PaintsEveryPixelOfTheColourUnderTheMouseRed) {
    form->overlayMouseMove(45, 55);
    EXPECT_EQ(highlighted(), 0) << "moves do nothing before the first Start";
    form->Button1Click();
    // Each move is checked against the count left by the one before it; the moves run in table
    // order.
    const struct {
        platform::Point at;
        int expected;  // highlighted pixels afterwards
        const char* why;
    } moves[] = {
        {{5, 5}, 0, "black is remembered at first: nothing to highlight"},
        {{45, 55}, 100 + 16, "both blocks of the enemy"},
        {{105, 105}, 100, "the other colour instead"},
        {{106, 106}, 100, "the same colour again"},
    };
    for (const auto& m : moves) {
        form->overlayMouseMove(m.at.x, m.at.y);
        EXPECT_EQ(highlighted(), m.expected) << m.why;
    }
    // A tick shows a fresh picture; the same colour does not come back until
    // the mouse meets another one.
    advance(1000);
    EXPECT_EQ(highlighted(), 0);
    form->overlayMouseMove(107, 107);
    EXPECT_EQ(highlighted(), 0);
    form->overlayMouseMove(45, 55);
    EXPECT_EQ(highlighted(), 116);
    // Stop keeps the highlight working.
    form->Button2Click();
    form->overlayMouseMove(0, 0);
    // After Stop, moving onto grass highlights every pixel except the enemy's 116, the other
    // colour's 100 and the single black one: 512*344 - 217.
    EXPECT_EQ(highlighted(), 512 * 344 - 116 - 100 - 1);
}

// The caption gives the colour as hex with blue first: kEnemy is rgb(18, 52, 86), so it reads
// 563412; kOther, rgb(200, 40, 40), reads 2828C8. The panel's Window colour is built from the same
// three channels.
TEST_F(CustomColourTest, AClickSelectsTheColourAndNamesItBlueFirst) {
    EXPECT_EQ(form->cptColour->text(), "Selected Colour: (FFFFFF)");
    form->Button1Click();
    const struct {
        platform::Point at;
        platform::Colour colour;
        const char* caption;
    } clicks[] = {
        {{45, 55}, kEnemy, "Selected Colour: (563412)"},
        {{105, 105}, kOther, "Selected Colour: (2828C8)"},
        {{5, 5}, 0, "Selected Colour: (000000)"},
    };
    for (const auto& c : clicks) {
        form->overlayClick(c.at.x, c.at.y);
        EXPECT_EQ(form->selected(), c.colour);
        EXPECT_EQ(form->cptColour->text().toStdString(), c.caption);
        EXPECT_EQ(form->selectedcolour->palette().color(QPalette::Window),
                  QColor(platform::redOf(c.colour), platform::greenOf(c.colour), platform::blueOf(c.colour)));
    }
}

// grabbedcolour is preset to 0x123456 so that a closing path that stores nothing shows up; each
// path stores the clicked colour, Ok without a click stores 0, and each one hides the form and
// stops Timer1.
TEST_F(CustomColourTest, EveryWayOfClosingStoresThePanelsColour) {
    const struct {
        const char* how;
        bool click;
        std::function<void(Tcustomcolourform&)> close;
        platform::Colour stored;
    } cases[] = {
        {"Ok", true, [](Tcustomcolourform& f) { f.btnOkay->click(); }, kEnemy},
        {"Cancel", true, [](Tcustomcolourform& f) { f.cancelbutton->click(); }, kEnemy},
        {"the close box", true, [](Tcustomcolourform& f) { f.close(); }, kEnemy},
        {"Escape", true, [](Tcustomcolourform& f) { f.reject(); }, kEnemy},
        {"Ok without a click", false, [](Tcustomcolourform& f) { f.btnOkay->click(); }, 0},
    };
    for (const auto& c : cases) {
        // Each case builds its own form so that one close cannot affect the next case or the
        // fixture's form.
        Tcustomcolourform f(rune.get());
        f.show();
        f.Button1Click();
        if (c.click) f.overlayClick(45, 55);
        colourtest.grabbedcolour = 0x123456;
        c.close(f);
        EXPECT_EQ(colourtest.grabbedcolour, c.stored) << c.how;
        EXPECT_FALSE(f.isVisible()) << c.how;
        EXPECT_FALSE(f.Timer1.enabled()) << c.how;
    }
}

// With no browser window, Start shows btnPosition, captures at the gamex/gamey already set, and
// sets altposlogged.
TEST_F(CustomColourTest, WithoutAGameWindowItOffersManualPositioning) {
    desktop->removeWindow(browser);
    gamex = kOrigin.x;
    gamey = kOrigin.y;
    form->Button1Click();
    EXPECT_TRUE(form->btnPosition->isVisible());
    EXPECT_EQ(form->image.at(45, 55), kEnemy) << "captured at the present origin";
    EXPECT_TRUE(altposlogged);

    // The corner-picture fallback is not tried again: a game window that
    // appears now is not used until the form is shown anew.
    const platform::WindowId later = desktop->addWindow(0, applettitles[0], {0, 0, 700, 500});
    desktop->addWindow(later, "", {20, 30, 20 + 512, 30 + 344});
    // A tick does not look for the window again; only hiding and showing the form lets the next
    // Start find the new window's child at (20, 30).
    advance(1000);
    EXPECT_EQ((platform::Point{gamex, gamey}), kOrigin);
    form->hide();
    form->show();
    form->Button1Click();
    EXPECT_EQ((platform::Point{gamex, gamey}), (platform::Point{20, 30}));
}

TEST_F(CustomColourTest, PositioningFromTheFormLeavesTheMainWindowHidden) {
    rune->hide();
    bool overlayshown = true;
    // Stands in for the modal positioning step: it records whether the overlay is visible during
    // the call and returns the corner the user is taken to have chosen.
    links.positionwindowmodal = [&] {
        overlayshown = form->overlay->isVisible();
        return platform::Point{300, 200};
    };
    desktop->removeWindow(browser);
    form->btnPosition->show();
    form->btnPosition->click();
    EXPECT_EQ((platform::Point{gamex, gamey}), (platform::Point{300, 200}));
    EXPECT_FALSE(overlayshown) << "the picture is hidden while the user places the window";
    EXPECT_TRUE(form->overlay->isVisible());
    EXPECT_FALSE(rune->isVisible());
}

TEST_F(CustomColourTest, HelpOpensTheAdvancedSettingsTopic) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The program dir points at a temporary folder for the help path and is reset straight after
    // the click so that later tests do not see it.
    platform::setProgramDir(folder.path().toStdString());
    form->helpbutton->click();
    platform::setProgramDir("");
    ASSERT_EQ(desktop->shellLog().size(), 1u);
    EXPECT_EQ(desktop->shellLog()[0].target,
              "file://" + folder.path().toStdString() + "/grindolet-help/advanced-settings.html");
}

// advancedauto and assaultcustomcolour together enable btnCustomColour; the checks after the click
// show the form exists only while the click is running, so the callback is queued before the click
// and runs inside it.
TEST_F(CustomColourTest, GrabColourOpensTheFormAndTheFightUsesTheColour) {
    form.reset();
    rune->show();
    rune->advancedauto->setChecked(true);
    rune->assaultcustomcolour->setChecked(true);
    ASSERT_TRUE(rune->btnCustomColour->isEnabled());
    bool wasshown = true;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(customcolourform, nullptr);
        wasshown = rune->isVisible();
        customcolourform->Button1Click();
        // (302, 202) falls inside the 4x4 enemy block painted at (300, 200).
        customcolourform->overlayClick(302, 202);
        customcolourform->btnOkay->click();
    });
    rune->btnCustomColour->click();
    EXPECT_FALSE(wasshown) << "the main window hides while the form is open";
    EXPECT_TRUE(rune->isVisible());
    EXPECT_EQ(customcolourform, nullptr);
    EXPECT_EQ(colourtest.grabbedcolour, kEnemy);
    EXPECT_EQ(rune->indextocolour(0), static_cast<int>(kEnemy));
}

}  // namespace
