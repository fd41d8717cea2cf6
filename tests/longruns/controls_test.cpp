// The ReLogon, AutoSell and MinuteTimer tabs' controls and the AutoCustom list
// on the main window: captions, enabling, the colour codes, deleting a step,
// and the ReLogon check while the player is still logged on.
#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include "engine/engine_fixture.h"

namespace {

// Adds nothing to EngineTest, so every test here runs on that fixture's setup and shares the
// engine's globals that it resets.
class ControlsTest : public EngineTest {};

TEST_F(ControlsTest, SlidersShowTheirIntervalAndSetTheEngineState) {
    TRune& r = makeRune();
    // Each case moves one slider, then checks the caption and that the engine's minutes and
    // seconds add back to the slider's position with the seconds kept under 60.
    struct Case {
        QSlider* slider;
        int position;
        QLabel* caption;
        const char* text;
        int* mins;
        int* secs;
    };
    const Case cases[] = {
        {r.relogontrackbar, 45, r.relogontimecaption, "Check if logged off every 45 secs", &relogonmins, &relogonsecs},
        {r.relogontrackbar, 60, r.relogontimecaption, "Check if logged off every 1 mins", &relogonmins, &relogonsecs},
        {r.relogontrackbar, 90, r.relogontimecaption, "Check if logged off every 1 mins, 30 secs", &relogonmins,
         &relogonsecs},
        {r.Minutetimertrackbar, 151, r.minutetimercaption, "2 minutes, 31 seconds.", &minutemins, &minutesecs},
        {r.Minutetimertrackbar, 60, r.minutetimercaption, "1 minutes.", &minutemins, &minutesecs},
        {r.Minutetimertrackbar, 10, r.minutetimercaption, "10 seconds.", &minutemins, &minutesecs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.slider->setValue(c.position);
        EXPECT_EQ(c.caption->text().toStdString(), c.text);
        // For position 151 the minute timer must hold 2 minutes and 31 seconds: 2 * 60 + 31 = 151;
        // for 45 the ReLogon slider holds 0 minutes and 45 seconds.
        EXPECT_EQ(*c.mins * 60 + *c.secs, c.position);
        EXPECT_LT(*c.secs, 60);
    }
    // The AutoSell delay's caption shows the slider's raw value in brackets rather than minutes
    // and seconds.
    r.autoselldelay->setValue(12);
    EXPECT_EQ(r.autosellcaption->text().toStdString(), "Repeat delay (12):");
}

TEST_F(ControlsTest, ReLogonControlsFollowTheirBoxes) {
    TRune& r = makeRune();
    const std::vector<QWidget*> six = {r.Usernamebox, r.Passwordbox, r.Label2, r.Label3, r.relogontrackbar,
                                       r.relogontimecaption};
    // Going off, on and off again checks that the box enables all six controls and also disables
    // them again, not only one direction.
    for (bool on : {false, true, false}) {
        r.Autologbox->setChecked(on);
        for (QWidget* w : six) EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
    }
    EXPECT_EQ(r.Passwordbox->echoMode(), QLineEdit::Password);

    // The pay server can be picked only for a member; clearing the member box moves the choice to
    // the free server and disables the pay server's button.
    r.membercheck->setChecked(true);
    EXPECT_TRUE(r.payserver->isEnabled());
    r.payserver->setChecked(true);
    r.membercheck->setChecked(false);  // a non-member plays on a free server
    EXPECT_TRUE(r.freeserver->isChecked());
    EXPECT_FALSE(r.payserver->isChecked());
    EXPECT_FALSE(r.payserver->isEnabled());
}

TEST_F(ControlsTest, TheSelectedColourNodeGivesItsCode) {
    TRune& r = makeRune();
    // Each pair is a node's position in the tree's pre-order walk and the code it must give; some
    // positions share a code, such as 0 and 1 both giving @gre@, and the last node, 21, gives an
    // empty code.
    const std::pair<int, const char*> cases[] = {
        {0, "@gre@"}, {1, "@gre@"}, {4, "@gr3@"}, {5, "@red@"}, {7, "@dre@"}, {8, "@lre@"},
        {9, "@ora@"}, {13, "@or3@"}, {14, "@cya@"}, {15, "@bla@"}, {20, "@ran@"}, {21, ""},
    };
    std::vector<QTreeWidgetItem*> nodes;
    // The iterator visits every node in pre-order, each parent before its children, so the indices
    // count group rows and their children alike, 22 nodes in all.
    for (QTreeWidgetItemIterator it(r.ColourTree); *it != nullptr; ++it) nodes.push_back(*it);
    ASSERT_EQ(nodes.size(), 22u);
    for (const auto& [index, code] : cases) {
        SCOPED_TRACE(index);
        r.ColourTree->setCurrentItem(nodes[static_cast<std::size_t>(index)]);
        EXPECT_EQ(r.selectedcolourcode(), code);
    }
    EXPECT_EQ(nodes[21]->text(0).toStdString(), "No Color");
}

TEST_F(ControlsTest, TheMessageEditorTakesTheTreesPlace) {
    TRune& r = makeRune();
    // Qt reports a widget as not visible while its window is hidden, so the window is shown and
    // the AutoSell tab brought forward before visibility is checked.
    r.show();
    r.PageControl1->setCurrentWidget(r.AutoSellSheet);
    r.Button1Click();
    EXPECT_TRUE(r.Edit1->isVisible());
    EXPECT_TRUE(r.okbutton->isVisible());
    EXPECT_FALSE(r.ColourTree->isVisible());
    EXPECT_FALSE(r.AutoSellButton->isVisible());
    r.okbuttonClick();
    EXPECT_FALSE(r.Edit1->isVisible());
    EXPECT_TRUE(r.ColourTree->isVisible());
    EXPECT_TRUE(r.AutoSellButton->isVisible());
}

TEST_F(ControlsTest, DeletingAStepMovesTheLaterOnesUpInBothLists) {
    TRune& r = makeRune();
    const std::vector<TCustomStep> steps = {{10, 20, false}, {30, 40, true}, {50, 60, false}};
    // Refills both the engine's step list and the list widget from the same three steps, so each
    // part of the test starts with the two in line.
    auto fill = [&] {
        r.customlist->clear();
        customsteps = steps;
        for (const char* line : {"Left X:10, Y:20", "Right X:30, Y:40", "Left X:50, Y:60"}) r.customlist->addItem(line);
    };
    fill();
    r.customlist->setCurrentRow(0);
    // Deleting row 0 removes the first entry from both lists; the step {30, 40, true} moves up to
    // index 0 and {50, 60, false} to index 1.
    r.autocustomdeleteClick();
    ASSERT_EQ(customsteps.size(), 2u);
    EXPECT_EQ(customsteps[0].X, 30);
    EXPECT_TRUE(customsteps[0].Right);
    EXPECT_EQ(customsteps[1].Y, 60);
    ASSERT_EQ(r.customlist->count(), 2);
    EXPECT_EQ(r.customlist->item(0)->text().toStdString(), "Right X:30, Y:40");

    fill();
    // Row -1 leaves no current row, which the delete must treat as having nothing to remove.
    r.customlist->setCurrentRow(-1);
    r.autocustomdeleteClick();  // no selection: nothing
    EXPECT_EQ(customsteps.size(), 3u);
    EXPECT_EQ(r.customlist->count(), 3);

    // Clearing empties both lists whatever the selection is.
    r.autocustomclearClick();
    EXPECT_TRUE(customsteps.empty());
    EXPECT_EQ(r.customlist->count(), 0);
}

TEST_F(ControlsTest, StillLoggedOnTheCheckPutsTheTaskTextBack) {
    for (const char* kind : {"ROCK", "TRAIN"}) {
        SCOPED_TRACE(kind);
        // SetUp is called again on each pass so that the second kind starts from fresh engine
        // state and a fresh desktop.
        SetUp();
        TRune& r = makeRune();
        gamex = 100;
        gamey = 100;
        stoptext = "Mining..";
        targets.assign(1, TTarget{});
        targets[0].setKind(kind);
        relogonref = 46027.0;
        r.Timer1.setInterval(0);
        r.Timer1.setEnabled(true);
        // With the player still logged on, the check returns false and puts back the task's status
        // text: "Finding a monster.." for a TRAIN target, the stop text "Mining.." for a ROCK. It
        // also clears relogonref, leaves Timer1 running, sends no input and writes no log line.
        EXPECT_FALSE(r.autologonscript());
        EXPECT_EQ(status(), std::string(kind) == "TRAIN" ? "Finding a monster.." : "Mining..");
        EXPECT_EQ(relogonref, 0.0);
        EXPECT_TRUE(r.Timer1.enabled());
        EXPECT_TRUE(desktop->syntheticEvents().empty());
        EXPECT_TRUE(logLines().empty());
    }
}

}  // namespace

namespace {

// The chat lines typed so far: characters up to each Enter.
std::vector<std::string> typedLines(const platform::VirtualDesktop& desktop) {
    // Starts with one empty line for the first characters; each Enter opens a new line, and the
    // final pop_back drops whatever followed the last Enter, so keys a, Enter, b give {"a"} and no
    // events give an empty list.
    std::vector<std::string> lines(1);
    for (const platform::InputEvent& e : desktop.syntheticEvents()) {
        // Only key-downs count, so a key's down and up add one character, not two.
        if (e.kind != platform::InputEvent::Kind::KeyDown) continue;
        if (e.key == platform::key::Enter) lines.emplace_back();
        else lines.back() += static_cast<char>(e.key);
    }
    lines.pop_back();
    return lines;
}

TEST_F(ControlsTest, AutoSellReadsTheColourForEveryLineAndTheLinesForEveryRound) {
    TRune& r = makeRune();
    r.Edit1->setPlainText("one\ntwo\n");  // a final line break adds no line
    r.ColourTree->setCurrentItem(r.ColourTree->topLevelItem(1));  // the "Red" group
    r.autoselldelay->setValue(2);
    // During the first round (lines at 5 s and 6 s): the colour turns to
    // "No Color" and a third line is added.
    desktop->at(5500, [&r] {
        r.ColourTree->setCurrentItem(r.ColourTree->topLevelItem(r.ColourTree->topLevelItemCount() - 1));
        r.Edit1->setPlainText("one\ntwo\nthree");
    });
    userHoldSecondaryAt(11500, 2000);  // seen after the third line of round two
    r.AutoSellButtonClick();
    // The colour is read afresh for each line: "one" at 5 s still gets the Red code, but "two" at
    // 6 s comes after the switch to No Color and gets none. The second round then reads the edited
    // text and types three lines.
    EXPECT_EQ(typedLines(*desktop), (std::vector<std::string>{"@red@one", "two", "one", "two", "three"}));
    EXPECT_EQ(r.instruct2->text().toStdString(), "Stopped autoselling");
    // 12000 ms is when the stop is noticed, half a second after the hold began at 11500 ms.
    EXPECT_EQ(desktop->nowMs(), 12000);
}

// Qt can make a node current without selecting it; only a selected node is
// a colour the user picked.
TEST_F(ControlsTest, AutoSellTakesTheSelectedColourNodeNotTheCurrentOne) {
    // NoUpdate moves the current index without touching the selection, giving a current node that
    // is not selected.
    const auto currentOnly = [](QTreeWidget& tree, int row) {
        tree.selectionModel()->setCurrentIndex(tree.model()->index(row, 0), QItemSelectionModel::NoUpdate);
    };
    const int red = 1, noColour = 10;  // top-level rows: the "Red" group and "No Color"
    struct Case {
        const char* what;
        std::function<void(QTreeWidget&)> pick;
        std::vector<std::string> typed;
    };
    // Only the last case, where Red is selected while No Color is current, types the coloured
    // line; the other two type nothing and show the colour message once.
    const Case cases[] = {
        {"current, never selected", [&](QTreeWidget& t) { currentOnly(t, red); }, {}},
        {"current, selection cleared", [&](QTreeWidget& t) {
             t.setCurrentItem(t.topLevelItem(red));
             t.clearSelection();
         },
         {}},
        {"selected, another current", [&](QTreeWidget& t) {
             t.setCurrentItem(t.topLevelItem(red));
             currentOnly(t, noColour);
         },
         {"@red@one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        TRune& r = makeRune();
        ASSERT_EQ(r.ColourTree->topLevelItem(noColour)->text(0).toStdString(), "No Color");
        r.Edit1->setPlainText("one");
        c.pick(*r.ColourTree);
        ASSERT_NE(r.ColourTree->currentItem(), nullptr);
        userHoldSecondaryAt(5500, 2000);
        r.AutoSellButtonClick();
        EXPECT_EQ(typedLines(*desktop), c.typed);
        std::vector<std::string> boxes;
        // Only the message records are kept; the title records of the same boxes are left out.
        for (const platform::DialogRecord& d : desktop->dialogLog())
            if (d.what == "message") boxes.push_back(d.text);
        EXPECT_EQ(boxes, c.typed.empty() ? std::vector<std::string>{"You have not selected a colour, please click on a "
                                                                    "colour on the left"}
                                         : std::vector<std::string>{});
    }
}

TEST_F(ControlsTest, TheMinuteTimersWaitsFollowTheActionSpeed) {
    struct Case {
        int speed;
        std::vector<std::int64_t> clicks;  // the spot's press, the rock's press
        std::int64_t end_ms;
    };
    // k = 0: no waits but the clicks' own; k = 5: 8 s, 6 s and 6 s.
    const Case cases[] = {{10, {200, 700}, 800}, {5, {8200, 14700}, 20800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SetUp();
        TRune& r = makeRune();
        r.speed->setValue(c.speed);
        // The first pair is where the spot is clicked and the second where the rock is clicked, as
        // clickPlaces checks below.
        minutespot = {300, 310, 0, 400, 410, 0};
        r.Timer1.setInterval(0);
        r.Timer1.setEnabled(true);  // inside a running task
        r.dominuteminder();
        // The seconds' waits end on the first millisecond the date-time reaches.
        const std::vector<std::int64_t> clicks = clickTimes();
        ASSERT_EQ(clicks.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(clicks[i], c.clicks[i], 1);
        EXPECT_EQ(clickPlaces(), (std::vector<platform::Point>{{300, 310}, {400, 410}}));
        EXPECT_NEAR(desktop->nowMs(), c.end_ms, 2);
        EXPECT_EQ(logTexts(), (std::vector<std::string>{"Starting minute timer", "Minute Timer Completed"}));
        // A finished minute timer resets its reference to zero.
        EXPECT_EQ(minuteref, 0.0);
    }
}

}  // namespace

namespace {

TEST_F(ControlsTest, TheSuperclickMenuItemSwitchesItsTimer) {
    TRune& r = makeRune();
    EXPECT_FALSE(r.SuperclickMode1->isChecked());
    EXPECT_FALSE(r.SuperClickTimer.enabled());
    // trigger() goes through the menu action as a user's pick does; it checks the item and starts
    // the timer at a 200 ms interval, while a direct call to SuperclickMode1Click below reverses
    // both.
    r.SuperclickMode1->trigger();  // as the user picks it in the menu
    EXPECT_TRUE(r.SuperclickMode1->isChecked());
    EXPECT_TRUE(r.SuperClickTimer.enabled());
    EXPECT_EQ(r.SuperClickTimer.interval(), 200);
    r.SuperclickMode1Click();
    EXPECT_FALSE(r.SuperclickMode1->isChecked());
    EXPECT_FALSE(r.SuperClickTimer.enabled());
}

// The last burst leaves the left button down until a tick without a burst;
// switching Superclick off before that tick lets it go at once.
TEST_F(ControlsTest, SwitchingSuperclickOffRightAfterABurstLetsGoOfTheLeftButton) {
    TRune& r = makeRune();
    r.SuperclickMode1->trigger();
    desktop->userButton(platform::MouseButton::Middle, true);
    // 250 ms spans one 200 ms tick with the middle button down, so exactly one burst runs and
    // leaves the left button held.
    desktop->idle(250);  // one tick: down, up, down
    ASSERT_TRUE(desktop->buttonHeld(platform::MouseButton::Left));
    desktop->userButton(platform::MouseButton::Middle, false);
    // Clearing the recorded events makes the next count show only what switching off sends.
    desktop->clearEvents();
    r.SuperclickMode1Click();
    const std::vector<platform::InputEvent> sent = desktop->syntheticEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, platform::InputEvent::Kind::ButtonUp);
    EXPECT_EQ(sent[0].button, platform::MouseButton::Left);
    EXPECT_FALSE(desktop->buttonHeld(platform::MouseButton::Left));
    // Off with nothing held: nothing to let go.
    r.SuperclickMode1Click();
    r.SuperclickMode1Click();
    EXPECT_EQ(desktop->syntheticEvents().size(), 1u);
}

}  // namespace
