// The main window: mode panels and their stacking, the first paint, the small
// option handlers and closing.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "engine/appletlocator.h"
#include "engine_fixture.h"
#include "platform/paths.h"
#include "screen/pictures.h"
#include "support/bigfiles.h"
#include "support/bitmaps.h"

namespace {

// Adds two helpers to the engine fixture: choosing a mode quietly, and reading where a widget
// ends, for the layout checks below.
class MainWindowTest : public EngineTest {
protected:
    // The blocker silences the combo box's signals while the index is set, so whatever is
    // connected to its change does not run here; each test then calls ChoiceBoxChange itself, and
    // the handler runs exactly once per choice. An index of -1 leaves no mode chosen.
    void choose(int m) {
        const QSignalBlocker quiet(rune->ChoiceBox);
        rune->ChoiceBox->setCurrentIndex(m);
    }
    // The first row below the widget in its parent's coordinates: a widget at y 40 that is 100
    // high gives 140, where the next box in the stack is expected to start.
    static int bottom(const QWidget* w) { return w->y() + w->height(); }
};

TEST_F(MainWindowTest, ModePanelsFollowTheMode) {
    // Which of the first tab's panels and the lower boxes each mode shows.
    enum Panel { Rock = 1, RockControls = 2, Smelt = 4, Custom = 8, Train = 16, Fish = 32, Bone = 64, Wood = 128, Speed = 256 };
    // Indexed by mode number, so it needs one entry per mode in the same order as the combo box.
    const int expected[kModeCount] = {
        Rock | RockControls | Speed,  // 0 Rockpick
        RockControls | Speed,         // 1 AutoCook
        RockControls | Smelt,         // 2 AutoSmelt
        Rock | Fish,                  // 3 AutoFish
        RockControls | Speed,         // 4 AutoBusyServer
        RockControls | Speed,         // 5 AutoClaySoften
        RockControls | Speed,         // 6 AutoCraft
        RockControls | Speed,         // 7 AutoSmith
        RockControls | Train,         // 8 AutoTrain
        RockControls | Custom | Speed,  // 9 AutoCustom
        RockControls | Bone,          // 10 Bone Collector
        RockControls | Wood,          // 11 AutoWoodCut
        RockControls | Speed,         // 12 AutoClick
        RockControls | Speed,         // 13 AutoPickup
        RockControls | Speed,         // 14 Random Mine
        RockControls | Speed,         // 15 AutoThief
    };
    TRune& r = makeRune();
    // Every mode runs twice, with the log off and on, to show that the log's visibility follows
    // only the showlog link and never changes which panels a mode shows.
    for (bool showlog : {false, true}) {
        links.showlog = [showlog] { return showlog; };
        for (int m = 0; m < kModeCount; ++m) {
            SCOPED_TRACE(std::string(kModeNames[m]) + (showlog ? " with the log" : ""));
            choose(m);
            r.ChoiceBoxChange();
            int shown = 0;
            const std::pair<const QWidget*, int> panels[] = {
                {r.rockpickpanel, Rock}, {r.numofrocks, RockControls}, {r.pnlSmelt, Smelt}, {r.autocustompanel, Custom},
                {r.AutoTrainpanel, Train}, {r.AutoFishpanel, Fish}, {r.BoneCollectorpanel, Bone},
                {r.woodcutpanel, Wood}, {r.SpeedPanel, Speed}};
            // isHidden reads each widget's own hidden flag, so the check holds although the window
            // is never shown.
            for (const auto& [w, bit] : panels)
                if (!w->isHidden()) shown |= bit;
            EXPECT_EQ(shown, expected[m]);
            EXPECT_EQ(!r.autotrainextra->isHidden(), m == mode::AutoTrain);
            // The click-count labels and spin box are hidden in AutoFish alone.
            for (const QWidget* label : std::initializer_list<const QWidget*>{r.am1, r.am2, r.am3, r.am4, r.clicktimes})
                EXPECT_EQ(!label->isHidden(), m != mode::AutoFish);
            EXPECT_EQ(!r.Logwin->isHidden(), showlog);
        }
    }
}

TEST_F(MainWindowTest, BoxesStackUnderThePageControlAndTheWindowFitsThem) {
    TRune& r = makeRune();
    links.showlog = [] { return true; };
    // The reference line: the first box, or the log when a mode has none, must start exactly here.
    const int page = bottom(r.PageControl1);
    struct Case {
        int m;
        QWidget* box;  // the box directly under the page control, if any
    };
    // AutoFish shares the Rockpick panel as its box, matching its Rock bit in the table above.
    for (const Case& c : {Case{mode::AutoTrain, r.autotrainextra}, Case{mode::Rockpick, r.rockpickpanel},
                          Case{mode::AutoFish, r.rockpickpanel}, Case{mode::AutoCustom, r.autocustompanel},
                          Case{mode::AutoClick, nullptr}}) {
        SCOPED_TRACE(kModeNames[c.m]);
        choose(c.m);
        r.ChoiceBoxChange();
        if (c.box != nullptr) {
            EXPECT_EQ(c.box->y(), page);
            EXPECT_EQ(r.Logwin->y(), bottom(c.box));
        } else {
            EXPECT_EQ(r.Logwin->y(), page);
        }
        // The central widget grows or shrinks to end at the log's bottom edge and keeps the page
        // control's width.
        EXPECT_EQ(r.centralWidget()->height(), bottom(r.Logwin));
        EXPECT_EQ(r.centralWidget()->width(), r.PageControl1->width());
    }
    // Without the log the window ends with the last box.
    links.showlog = [] { return false; };
    choose(mode::AutoTrain);
    r.ChoiceBoxChange();
    // With the log hidden, the height ends at the AutoTrain box instead.
    EXPECT_EQ(r.centralWidget()->height(), bottom(r.autotrainextra));
}

TEST_F(MainWindowTest, OtherTabsHideTheLowerBoxesUntilTheFirstComesBack) {
    TRune& r = makeRune();
    links.showlog = [] { return true; };
    r.FormPaint();  // binds the page control's change handling
    for (int m : {mode::AutoTrain, mode::Rockpick, mode::AutoCustom}) {
        SCOPED_TRACE(kModeNames[m]);
        choose(m);
        r.ChoiceBoxChange();
        // Any tab but the first hides all the lower boxes, the log included, whatever the mode.
        r.PageControl1->setCurrentIndex(1);
        for (const QWidget* box : {static_cast<const QWidget*>(r.rockpickpanel), static_cast<const QWidget*>(r.autotrainextra),
                                   static_cast<const QWidget*>(r.autocustompanel), static_cast<const QWidget*>(r.Logwin)})
            EXPECT_TRUE(box->isHidden());
        // Returning to the first tab brings back the log and only the box belonging to the chosen
        // mode.
        r.PageControl1->setCurrentIndex(0);
        EXPECT_FALSE(r.Logwin->isHidden());
        EXPECT_EQ(!r.autotrainextra->isHidden(), m == mode::AutoTrain);
        EXPECT_EQ(!r.rockpickpanel->isHidden(), m == mode::Rockpick);
        EXPECT_EQ(!r.autocustompanel->isHidden(), m == mode::AutoCustom);
    }
    // With no mode chosen nothing changes.
    choose(-1);
    r.PageControl1->setCurrentIndex(2);
    EXPECT_FALSE(r.autocustompanel->isHidden());
}

TEST_F(MainWindowTest, FormDefaultsThatTheTasksRead) {
    TRune& r = makeRune();
    EXPECT_EQ(r.windowTitle(), "Grindolet");
    EXPECT_EQ(r.ChoiceBox->count(), kModeCount);
    EXPECT_EQ(r.ChoiceBox->currentIndex(), -1);
    EXPECT_EQ(r.ChoiceBox->itemText(0), "Rockpick");
    EXPECT_EQ(r.ChoiceBox->itemText(15), "AutoThief");
    EXPECT_EQ(r.Markbutton->text(), "Start");
    EXPECT_EQ(status(), "Click Start to begin.");
    EXPECT_EQ(r.speed->value(), 5);
    // The delay sliders reach below zero; SliderCaptions shows what -2, -1 and 0 mean.
    EXPECT_EQ(r.delay->minimum(), -2);
    EXPECT_EQ(r.delay->value(), 2);
    EXPECT_EQ(r.fishdelay->value(), 2);
    EXPECT_EQ(r.numofrocks->value(), 1);
    EXPECT_EQ(r.clicktimes->value(), 5);
    EXPECT_EQ(r.invfullbar->value(), 20);
    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_EQ(r.Timer1.interval(), 5000);
    EXPECT_EQ(r.pauseenabletimer.interval(), 200);
    EXPECT_EQ(r.drpSmeltBar->currentText(), "Bronze");
    EXPECT_EQ(r.autoattacktype->currentIndex(), 0);
    // Tab order matters: other tests rely on index 1 being a non-first tab and select index 4
    // directly.
    const QStringList tabs = {"AutoAction", "ReLogon", "AutoSell", "MinuteTimer", "Shotreel and stats", "Tomevault", "Netwisp"};
    ASSERT_EQ(r.PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(r.PageControl1->tabText(i), tabs[i]);
    EXPECT_TRUE(r.Logwin->isHidden());
    // The searches' pictures come with the program.
    EXPECT_TRUE(r.welcometors.present);
    EXPECT_EQ(r.welcometors.Picture.width, 165);
    EXPECT_EQ(r.combat.Picture.height, 14);
}

// Positions -2, -1 and 0 map to fixed captions of 0s, 100msec and 500msec; positive positions read
// as whole seconds. Both delay sliders share the mapping.
TEST_F(MainWindowTest, SliderCaptions) {
    TRune& r = makeRune();
    const std::pair<int, const char*> delays[] = {
        {-2, "Repeat delay (0s):"}, {-1, "Repeat delay (100msec):"}, {0, "Repeat delay (500msec):"}, {7, "Repeat delay (7s):"},
        {10, "Repeat delay (10s):"}};
    for (const auto& [position, caption] : delays) {
        r.delay->setValue(position);
        r.fishdelay->setValue(position);
        EXPECT_EQ(r.delaycaption->text().toStdString(), caption);
        EXPECT_EQ(r.fishcaption->text().toStdString(), caption);
    }
    r.speed->setValue(3);
    EXPECT_EQ(r.actioncaption->text(), "Action Speed (3):");
    r.invfullbar->setValue(35);
    EXPECT_EQ(r.invfullcheck->text(), "Check if inventory is full every 35 clicks.");
}

// Without the bank run, unchecking the inventory check sticks; once usebankrun reports true, an
// uncheck is turned back on at once.
TEST_F(MainWindowTest, TheBankRunKeepsTheInventoryCheckOn) {
    TRune& r = makeRune();
    r.invfullcheck->setChecked(true);
    r.invfullcheck->setChecked(false);
    EXPECT_FALSE(r.invfullcheck->isChecked());
    links.usebankrun = [] { return true; };
    r.invfullcheck->setChecked(true);
    r.invfullcheck->setChecked(false);
    EXPECT_TRUE(r.invfullcheck->isChecked());
}

// No settings key marks the first run: the first paint loads the setup once, hands over to the
// sign-up form once and hides the main window.
TEST_F(MainWindowTest, FirstPaintOnTheFirstRunHandsOverToTheSignUpForm) {
    int loads = 0;
    int signups = 0;
    links.settingskeyexists = [] { return false; };
    links.loadsetup = [&] { ++loads; };
    links.showsignup = [&] { ++signups; };
    TRune& r = makeRune();
    r.show();
    r.FormPaint();
    r.FormPaint();  // runs once
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(signups, 1);
    EXPECT_TRUE(r.isHidden());
}

TEST_F(MainWindowTest, FirstPaintOnLaterRunsShowsTheFirstTabAndRefreshesTheAdvertEveryThreeDays) {
    // The advert threshold is three days: a date two days old leaves it alone, three days old
    // refreshes it once.
    for (int days : {2, 3}) {
        SCOPED_TRACE(days);
        // Each case starts over, since every case builds its own window and advert counter.
        SetUp();
        int adverts = 0;
        links.advertrefresh = [&] { ++adverts; };
        TRune& r = makeRune();
        lastaddate = today() - days;
        {
            // The blocker keeps the tab-change handling from running, so only the first paint can
            // bring the first tab back.
            const QSignalBlocker quiet(r.PageControl1);
            r.PageControl1->setCurrentIndex(4);
        }
        // The mode is set without calling ChoiceBoxChange; the AutoTrain box showing afterwards
        // proves the first paint ran the mode change.
        choose(mode::AutoTrain);
        r.FormPaint();
        EXPECT_EQ(r.PageControl1->currentIndex(), 0);
        EXPECT_FALSE(r.autotrainextra->isHidden());  // the mode's panels were shown
        EXPECT_EQ(adverts, days >= 3 ? 1 : 0);
        TearDown();
    }
    // "No InfoDownload" keeps the advert as it is.
    SetUp();
    int adverts = 0;
    links.advertrefresh = [&] { ++adverts; };
    // Even at 30 days, the InfoDownload check suppresses the refresh.
    links.infodownloadcheck = [] { return true; };
    TRune& r = makeRune();
    lastaddate = today() - 30;
    r.FormPaint();
    EXPECT_EQ(adverts, 0);
}

// With no mode chosen the panels and boxes keep their places and the window
// its size, whatever tab is shown and whether the log is on.
TEST_F(MainWindowTest, WithNoModeChosenNothingMovesOrResizes) {
    TRune& r = makeRune();
    const QWidget* watched[] = {r.rockpickpanel, r.autotrainextra, r.autocustompanel, r.Logwin, r.SpeedPanel,
                                r.AutoTrainpanel, r.centralWidget(), &r};
    // Snapshots geometry and hidden flag of each watched widget, window included, so any move,
    // resize or show or hide is caught.
    auto layout = [&] {
        std::vector<std::pair<QRect, bool>> places;
        for (const QWidget* w : watched) places.emplace_back(w->geometry(), w->isHidden());
        return places;
    };
    // The first paint runs the mode change once: the window stays as created.
    const auto created = layout();
    r.FormPaint();
    EXPECT_EQ(layout(), created);
    // The mode cleared after none, after AutoTrain and after AutoCustom, each with and without the
    // log, covering every earlier layout.
    for (int previous : {-1, mode::AutoTrain, mode::AutoCustom}) {
        for (bool showlog : {false, true}) {
            SCOPED_TRACE(std::string(previous < 0 ? "none" : kModeNames[previous]) + (showlog ? ", log on" : ""));
            links.showlog = [showlog] { return showlog; };
            choose(previous);
            r.ChoiceBoxChange();
            choose(-1);
            // Wherever the boxes are and whatever the size, they stay.
            r.Logwin->move(r.Logwin->x(), r.Logwin->y() + 7);
            r.setFixedSize(r.width() + 3, r.height() + 5);
            const auto before = layout();
            r.ChoiceBoxChange();
            EXPECT_EQ(layout(), before);
            // A round trip through another tab must leave the layout untouched as well.
            r.PageControl1->setCurrentIndex(1);
            r.PageControl1->setCurrentIndex(0);
            EXPECT_EQ(layout(), before);
        }
    }
}

TEST_F(MainWindowTest, ThePositionPictureBesideTheProgramReplacesBothCornerPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::setProgramDir(dir.path().toStdString());
    // Replacement pictures are read from the grindoletsettings folder beside the program.
    ASSERT_TRUE(QDir(dir.path()).mkdir("grindoletsettings"));
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    // One pixel differs from the fill, so the check proves pixels were loaded at the right place
    // and not just the size.
    picture.setPixelColor(2, 1, QColor(40, 50, 60));
    ASSERT_TRUE(picture.save(dir.path() + "/grindoletsettings/Position.BMP", "BMP"));

    TRune& r = makeRune();
    // Taken before the first paint, which is where the replacement is loaded.
    const platform::Frame before = r.settingsimage("xptopleft")->Picture;
    r.FormPaint();
    for (const char* name : {"topleftofrunescape", "xptopleft"}) {
        SCOPED_TRACE(name);
        const platform::Frame& corner = r.settingsimage(name)->Picture;
        ASSERT_EQ(corner.width, 3);
        ASSERT_EQ(corner.height, 2);
        EXPECT_EQ(corner.at(0, 0), platform::rgb(10, 20, 30));
        EXPECT_EQ(corner.at(2, 1), platform::rgb(40, 50, 60));
    }
    EXPECT_EQ(before.width, 2);  // the built-in corner picture until then
    // Pictures without a replacement keep the built-in one.
    EXPECT_EQ(r.settingsimage("fish")->Picture.width, screen::loadPicture("fish").width);
    // The program folder is reset so later tests do not read this temporary one.
    platform::setProgramDir("");
}

// A replacement template larger than the game view it is searched in, or a
// file larger than such a picture can be, is refused like an unreadable one
// from its header or its size on disk, and the rest of it is not read: the
// built-in picture stays and the start is not held up. One as large as the
// game view is used.
TEST_F(MainWindowTest, AReplacementLargerThanTheGameViewLeavesTheBuiltInPicture) {
    const platform::Frame builtin = screen::loadPicture("fish");
    const struct {
        const char* what;
        // A size of 0 makes the file just as long as its header bytes, through the max below.
        long long size;
        QByteArray head;
        int width;  // of the fish picture after the first paint
    } cases[] = {
        {"a bitmap as large as the game view", 0, testsupport::runLengthBitmap(kGameWidth, kGameHeight), kGameWidth},
        {"a bitmap one pixel wider", 0, testsupport::runLengthBitmap(kGameWidth + 1, kGameHeight), builtin.width},
        {"a bitmap one pixel higher", 0, testsupport::runLengthBitmap(kGameWidth, kGameHeight + 1), builtin.width},
        {"a bitmap of 5378 by 2816", 0, testsupport::runLengthBitmap(5378, 2816), builtin.width},
        {"a bitmap of 11000 by 11000", 0, testsupport::runLengthBitmap(11000, 11000), builtin.width},
        {"96 MiB starting with a small bitmap", 96LL << 20, testsupport::runLengthBitmap(4, 3), builtin.width},
        {"128 MB starting as a JPEG", 128'000'000, QByteArray("\xFF\xD8\xFF\xE0", 4), builtin.width},
        {"1 GiB starting with a small bitmap", testsupport::kOneGiB, testsupport::runLengthBitmap(4, 3),
         builtin.width},
    };
    // Each case gets its own folder and a fresh window, so one case's replacement never leaks into
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        platform::setProgramDir(dir.path().toStdString());
        ASSERT_TRUE(QDir(dir.path()).mkdir("grindoletsettings"));
        // A sparse file holds the header at its start and reaches the full size on disk without
        // writing the gigabyte cases.
        ASSERT_TRUE(testsupport::makeSparseFile((dir.path() + "/grindoletsettings/fish.bmp").toStdString(),
                                                std::max<long long>(c.size, c.head.size()), c.head));

        TRune& r = makeRune();
        const long long read = testsupport::bytesReadSoFar();
        r.FormPaint();
        // Less than 1 MiB (1048576 bytes) may be read by the first paint, so a refused file is
        // judged from its header or size, never read through.
        EXPECT_LT(testsupport::bytesReadSoFar() - read, 1LL << 20);
        EXPECT_EQ(r.settingsimage("fish")->Picture.width, c.width);
        if (c.width == builtin.width) {
            // A refused replacement leaves the built-in pixels, not merely a picture of equal
            // width.
            EXPECT_EQ(r.settingsimage("fish")->Picture.pixels, builtin.pixels);
        }
        platform::setProgramDir("");
    }
}

// Closing the window saves the settings exactly once and marks the application as ending on the
// virtual desktop.
TEST_F(MainWindowTest, ClosingSavesTheSettingsAndEndsTheWaits) {
    int saves = 0;
    links.savesetup = [&] { ++saves; };
    TRune& r = makeRune();
    r.show();
    r.close();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(desktop->applicationEnding());
}

}  // namespace
