// The fighting options of the main window: each enemy's colour
// spec, the attack-mode and enemy-choice controls, the fighting
// style and the custom area.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "engine/appletlocator.h"
#include "engine/autotrain.h"
#include "engine/colourprobe.h"
#include "engine/engine_fixture.h"
#include "runs/autotrainareaunit.h"

namespace {

class AutoTrainTest : public EngineTest {};

constexpr TColourTest kUntouched{99, 98, 97};

TEST_F(AutoTrainTest, EachEnemyHasItsColourSpec) {
    struct Case {
        int index;
        int spec;
        TColourTest after;  // colourtest afterwards
    };
    const std::vector<Case> cases = {
        {0, 0, kUntouched},
        {1, 50331648, {26, 1, 57}},
        {2, 50331648, {4, 2, 45}},
        {3, 8750469, kUntouched},
        {4, 7159865, kUntouched},
        {5, 50331648, {251, 1, 57}},
        {6, 50331648, {66, 2, 90}},
        {7, 7039752, kUntouched},
        {8, 131072, kUntouched},
        {-10, 50331648, {20, 1, 7}},  // the trees of woodcutting
        {9, -1, kUntouched},
        {-1, -1, kUntouched},  // nothing selected
        {-9, -1, kUntouched},
    };
    TRune& r = makeRune();
    ASSERT_TRUE(r.advancedauto->isChecked());
    ASSERT_TRUE(r.myenemy->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        colourtest = kUntouched;
        EXPECT_EQ(r.indextocolour(c.index), c.spec);
        EXPECT_EQ(colourtest.huevalue, c.after.huevalue);
        EXPECT_EQ(colourtest.huetolerance, c.after.huetolerance);
        EXPECT_EQ(colourtest.minlightness, c.after.minlightness);
    }
}

TEST_F(AutoTrainTest, TheEnemyListNamesTheTableInOrder) {
    TRune& r = makeRune();
    ASSERT_EQ(r.autoattacktype->count(), 9);
    for (int i = 0; i < 9; ++i) {
        const TEnemyColour* enemy = findenemycolour(i);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(r.autoattacktype->itemText(i).toStdString(), enemy->name);
    }
    EXPECT_EQ(r.autoattacktype->currentIndex(), 0);
}

TEST_F(AutoTrainTest, OtherAttackModesAndTheCustomColourOverrideTheList) {
    TRune& r = makeRune();
    colourtest = kUntouched;
    colourtest.grabbedcolour = 0xAB123456u;

    r.assaultcustomcolour->setChecked(true);
    for (int index : {-10, 0, 3, 1, 9})
        EXPECT_EQ(r.indextocolour(index), 0x00123456) << index;
    EXPECT_EQ(colourtest.huevalue, kUntouched.huevalue);  // even for the trees' hue window

    for (QRadioButton* mode : {r.autoattackcheck, r.chkDontAttack}) {
        mode->setChecked(true);
        for (int index : {-10, 0, 1, 3})
            EXPECT_EQ(r.indextocolour(index), -1) << mode->objectName().toStdString() << " " << index;
    }
    EXPECT_EQ(colourtest.huevalue, kUntouched.huevalue);
}

TEST_F(AutoTrainTest, AttackModeAndEnemyChoiceEnableTheirControls) {
    TRune& r = makeRune();
    struct State {
        bool myenemy, customcolour, list, grab;
    };
    auto state = [&r] {
        return State{r.myenemy->isEnabled(), r.assaultcustomcolour->isEnabled(), r.autoattacktype->isEnabled(),
                     r.btnCustomColour->isEnabled()};
    };
    auto expect = [&](const char* step, State s) {
        SCOPED_TRACE(step);
        const State now = state();
        EXPECT_EQ(now.myenemy, s.myenemy);
        EXPECT_EQ(now.customcolour, s.customcolour);
        EXPECT_EQ(now.list, s.list);
        EXPECT_EQ(now.grab, s.grab);
    };
    expect("at creation", {true, true, true, false});
    r.chkDontAttack->setChecked(true);
    expect("don't attack", {false, false, false, false});
    r.advancedauto->setChecked(true);
    expect("assault again", {true, true, true, false});
    r.assaultcustomcolour->setChecked(true);
    expect("custom colour", {true, true, false, true});
    r.autoattackcheck->setChecked(true);
    expect("autoattack", {false, false, false, false});
    r.advancedauto->setChecked(true);
    expect("assault with the custom colour", {true, true, false, true});
}

TEST_F(AutoTrainTest, ChoosingAStyleLetsTheNextFightingStepChooseAgain) {
    TRune& r = makeRune();
    for (QRadioButton* style : {r.Aggressive, r.Accurate, r.Defensive, r.controlled}) {
        fighting = true;
        style->setChecked(true);
        EXPECT_FALSE(fighting) << style->objectName().toStdString();
    }
}

TEST_F(AutoTrainTest, TheAreaWindowPlacesTheCustomAreaFromTheGameOrigin) {
    const platform::Rect view{150, 120, 150 + kGameWidth, 120 + kGameHeight};
    const auto browser = desktop->addWindow(0, applettitles[0], {100, 50, 900, 700});
    desktop->addWindow(browser, "", view);
    TRune& r = makeRune();
    r.show();
    Tautotrainarea area;
    autotrainarea = &area;

    struct Close {
        QPoint shownAt;
        QRect closeAs;  // where the user leaves it
    };
    auto place = [&](const QRect& closeAs) {
        Close c{{}, closeAs};
        QTimer::singleShot(0, &area, [&] {
            c.shownAt = area.pos();
            EXPECT_FALSE(r.isVisible());  // the main window stays out of the way
            area.setGeometry(closeAs);
            area.done(0);
        });
        r.autotrainareabtnClick();
        EXPECT_TRUE(r.isVisible());
        return c.shownAt;
    };

    // No area yet: the window starts at the game origin.
    EXPECT_EQ(place({180, 160, 200, 100}), QPoint(150, 120));
    EXPECT_EQ(gamex, 150);
    EXPECT_EQ(customarea, (platform::Rect{30, 40, 230, 140}));
    // An area placed: the window opens where it was left.
    EXPECT_EQ(place({140, 130, 100, 50}), QPoint(180, 160));
    EXPECT_EQ(customarea, (platform::Rect{-10, 10, 90, 60}));
    // Left of the game view (a negative left) is a place too: only a left of
    // exactly 0 (no area yet) starts at the game origin.
    EXPECT_EQ(place({140, 130, 100, 50}), QPoint(140, 130));
    customarea.left = 0;
    EXPECT_EQ(place({140, 130, 100, 50}), QPoint(150, 120));
    autotrainarea = nullptr;
}

// While a fight goes on the style is clicked again only when more than five
// minutes have passed since it was last chosen.
TEST_F(AutoTrainTest, TheStyleIsChosenAgainOnlyMoreThanFiveMinutesAfterTheLastChoice) {
    struct Case {
        const char* what;
        std::int64_t since_ms;
        bool chosen;
    };
    const Case cases[] = {
        {"a second ago", 1000, false},
        {"a millisecond short of five minutes", 299999, false},
        {"exactly five minutes", 300000, false},
        {"a millisecond over five minutes", 300001, true},
        {"an hour", 3600000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gamex = 100;
        gamey = 80;
        TRune& r = makeRune();
        // The combat panel's text where the fighting step looks for it.
        const platform::Frame& panel = r.combat.Picture;
        for (int y = 0; y < panel.height; ++y)
            for (int x = 0; x < panel.width; ++x) desktop->setPixel(gamex + 30 + x, gamey + 18 + y, panel.at(x, y));
        r.Defensive->setChecked(true);
        desktop->runUntil(3600000 + 5000);
        fighting = true;
        fightstart = platform::clock().now() - static_cast<double>(c.since_ms) / 86400000.0;
        r.autotrainstep();
        int presses = 0;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            if (e.kind == platform::InputEvent::Kind::ButtonDown) {
                ++presses;
                EXPECT_EQ(e.x, gamex + 95);  // the Defensive button
                EXPECT_EQ(e.y, gamey + 105);
            }
        EXPECT_EQ(presses, c.chosen ? 1 : 0);
        EXPECT_TRUE(fighting);
    }
}

TEST_F(AutoTrainTest, GrabColourHidesTheMainWindowWhileTheColourFormShows) {
    TRune& r = makeRune();
    r.show();
    bool shownWhileHidden = false;
    links.customcolourmodal = [&] {
        shownWhileHidden = !r.isVisible();
        colourtest.grabbedcolour = platform::rgb(1, 2, 3);
    };
    r.assaultcustomcolour->setChecked(true);
    r.btnCustomColour->click();
    EXPECT_TRUE(shownWhileHidden);
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.indextocolour(0), static_cast<int>(platform::rgb(1, 2, 3)));
    links.customcolourmodal = nullptr;
}

}  // namespace
