// Windows where a user expects them: forms in the middle of the screen, every
// tab of the main window in sight, a log that follows its newest line, texts
// that fit their controls, and the password shown as "*".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "companion/monsterunit.h"
#include "companion/runescapemapunit.h"
#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/bankrununit.h"
#include "runs/roadmapunit.h"
#include "ranking/sitelist.h"
#include "services/routines.h"
#include "services/screenshotunit.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "support/freshengine.h"
#include "support/httpserver.h"
#include "services/wiring.h"

namespace {

// Each test gets a fresh engine, linked forms and a new main window, with the global Rune pointing
// at that window. Teardown undoes this in reverse order, so the engine outlives the window built
// on it.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = testsupport::installFreshEngine();
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        // Code that reaches the main window through the global Rune sees this test's instance,
        // while the unique_ptr keeps ownership.
        Rune = rune.get();
    }
    void TearDown() override {
        // Cleared before the reset, so the global never points at a window that is being or has
        // been destroyed.
        Rune = nullptr;
        rune.reset();
        testsupport::uninstallEngine();
    }

    // The main window as a user has it: a mode chosen and the log shown.
    void showWithLog() {
        // The log-visibility hook always answers yes, so the mode change below makes the log
        // window visible, as the assert checks.
        links.showlog = [] { return true; };
        rune->ChoiceBox->setCurrentIndex(0);
        // The handler is run by hand because setting an index that is already current emits no
        // change signal in Qt.
        rune->ChoiceBoxChange();
        rune->show();
        // Lets the show and its layout settle before visibility is checked.
        QApplication::processEvents();
        ASSERT_TRUE(rune->Logwin->isVisible());
    }
    // Appends count numbered lines through logadd, then processes events so the log's scroll bar
    // range takes them in before anyone reads it.
    void addLines(int count) {
        for (int i = 0; i < count; ++i) rune->logadd("Mining line " + std::to_string(i));
        QApplication::processEvents();
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
};

// Along one axis: centred when the window fits the screen, else at its edge.
void expectCentredAlong(const char* axis, int start, int size, int areaStart, int areaSize) {
    // The expression is twice the gap between the window's centre and the area's centre, so a
    // tolerance of 2 allows one pixel of rounding. Example: area 0..1920, size 801, start 559
    // gives 2*559+801-1920 = -1 and passes; start 561 gives 3 and fails. A window larger than the
    // area must start at the area's edge.
    if (size <= areaSize)
        EXPECT_LE(std::abs(2 * (start - areaStart) + size - areaSize), 2) << axis;
    else
        EXPECT_EQ(start, areaStart) << axis;
}

// Each form, only constructed and never shown, must already stand centred on the primary screen's
// available area along both axes.
TEST_F(WindowsTest, FormsOpenInTheMiddleOfTheScreen) {
    struct Case {
        const char* form;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"Bank Run", [] { return new Tbankrun(); }},
        {"Roadmap Navigation", [] { return new TRoadmapform(); }},
        {"Stat Ranking", [] { return new Tstats(); }},
        {"AutoSmithing", [] { return new Tautosmithform(); }},
        {"AutoCraft", [] { return new TAutoCraft(); }},
        {"Stat Uploader", [] { return new Tstatupload(); }},
    };
    // availableGeometry leaves out panels and taskbars, so centring is judged against the usable
    // part of the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The form is deleted at the end of each iteration, before the next one is built.
        std::unique_ptr<QWidget> form(c.make());
        // Where it stands before it shows is where the window system puts it.
        const QRect place = form->frameGeometry();
        expectCentredAlong("x", place.left(), place.width(), area.left(), area.width());
        expectCentredAlong("y", place.top(), place.height(), area.top(), area.height());
        // Qt sets WA_Moved when code sets a widget's position, so the centring comes from the form
        // itself.
        EXPECT_TRUE(form->testAttribute(Qt::WA_Moved));
    }
}

TEST_F(WindowsTest, EveryTabOfTheMainWindowShowsAtOnce) {
    rune->show();
    QApplication::processEvents();
    QTabBar* bar = rune->PageControl1->tabBar();
    // The loops below index the tabs, so a different count stops the test here.
    ASSERT_EQ(bar->count(), 7);
    const QRect barArea = bar->rect();
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        // tabRect and rect() are both in the bar's own coordinates, so containment compares like
        // with like.
        EXPECT_TRUE(barArea.contains(bar->tabRect(i))) << "tab " << i;
        const QFontMetrics metrics(bar->font());
        // A tab at least as wide as its caption's advance shows the caption without elision.
        EXPECT_GE(bar->tabRect(i).width(), metrics.horizontalAdvance(bar->tabText(i)));
    }
    // No scroll arrows, and the bar lies within the page control and the window.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
    // The bar's geometry is in the page control's coordinates, hence the rectangle from the origin
    // with the control's size.
    EXPECT_TRUE(QRect(QPoint(0, 0), rune->PageControl1->size()).contains(bar->geometry()));
    // QRect::right() is the last pixel column (width - 1), so the page control must not pass the
    // central widget's right edge.
    EXPECT_LE(rune->PageControl1->geometry().right(), rune->centralWidget()->width() - 1);
}

TEST_F(WindowsTest, TheLogFollowsItsNewestLineUnlessScrolledUp) {
    showWithLog();
    QScrollBar* bar = rune->Logwin->verticalScrollBar();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool atBottom;  // after the act and ten more lines
    };
    // The steps run in order and share one scroll state. The two scroll-up steps leave the bar
    // above the bottom, the scroll-to-maximum step brings it back, and the last step adds lines
    // while the log is hidden behind tab 1.
    const std::vector<Step> steps = {
        {"lines while shown", [] {}, true},
        {"scrolled up a page", [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); }, false},
        {"scrolled up a line", [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, false},
        {"scrolled back down", [bar] { bar->triggerAction(QAbstractSlider::SliderToMaximum); }, true},
        {"lines while another tab hides the log",
         [this] {
             // Tab 1 hides the log. Thirty lines added while it is hidden must still leave it at
             // the bottom once tab 0 shows it again.
             rune->PageControl1->setCurrentIndex(1);
             addLines(30);
             rune->PageControl1->setCurrentIndex(0);
         },
         true},
    };
    // Thirty lines first give the log a scroll range, so the ASSERT_GT on the maximum holds from
    // the first step on.
    addLines(30);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QApplication::processEvents();
        // Read after the act and its events, so a scrolled-up position is the baseline that ten
        // more lines must not move.
        const int before = bar->value();
        addLines(10);
        ASSERT_TRUE(rune->Logwin->isVisible());
        // With a zero maximum, both the at-bottom and the stays-put checks would pass trivially.
        ASSERT_GT(bar->maximum(), 0);
        if (step.atBottom) {
            EXPECT_EQ(bar->value(), bar->maximum());
        } else {
            EXPECT_EQ(bar->value(), before);  // stays where the user put it
            // This also proves the scroll-up act really left the bottom.
            EXPECT_LT(bar->value(), bar->maximum());
        }
    }
}

TEST_F(WindowsTest, ThePasswordShowsAsStars) {
    rune->Passwordbox->setText("secret");
    // displayText gives the masked form, one star per character, so six characters show as six
    // stars.
    EXPECT_EQ(rune->Passwordbox->displayText().toStdString(), "******");
    EXPECT_EQ(rune->Passwordbox->text().toStdString(), "secret");  // typed into the game as it stands
}

// The room a text has in a control: its contents, less what covers it.
QRect contentsOf(const QWidget* w) { return w->contentsRect().translated(w->pos()); }

// Whether the text, wrapped at word breaks when `wrap`, fits the room.
bool fits(const QFont& font, const QString& text, const QRect& room, bool wrap) {
    const QFontMetrics metrics(font);
    // Unwrapped, the text needs its full advance in width and one line's height.
    if (!wrap) return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
    // The 100000-pixel height leaves the wrapped height unclipped. The width is checked too,
    // because a single word wider than the room makes the bounding box wider than the room.
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Three windows are built and shown: the stat ranking filled from a loopback server, the monster
// window and the StayThere+ warning box. Cases of font, text, room and wrap are then gathered, and
// each is checked with fits once all the windows are laid out.
TEST_F(WindowsTest, TextsFitTheirControls) {
    // The stat ranking as a user sees it: more people than its lists show at once.
    testsupport::HttpServer server;
    // The temporary folder serves as the program directory for the ranking download, and is reset
    // to "" once the ranking has loaded.
    QTemporaryDir folder;
    platform::setProgramDir(folder.path().toStdString());
    // The global site-list address is saved here and restored once the ranking has loaded.
    const std::string savedList = SiteListAddress;
    SiteListAddress = server.url("/addrv2.inf");
    server.serve("/addrv2.inf", siteListWithRanking(server.url("/stats.tmp")));
    std::string file;
    // Each entry is an index line, kStatCount lines of 99 and a name, all CRLF-ended. Thirty
    // entries are more than the lists show at once, which the scroll-bar assert relies on.
    for (int i = 0; i < 30; ++i) {
        file += std::to_string(i) + "\r\n";
        for (int k = 0; k < kStatCount; ++k) file += "99\r\n";
        file += "Miner" + std::to_string(i) + "\r\n";
    }
    server.serve("/stats.tmp", file);
    Tstats ranking;
    ranking.show();
    // Processes events in 50 ms slices for up to ten seconds, until the window title ends in
    // "database.", which marks the end of the load.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !ranking.windowTitle().endsWith("database."))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    releaseSiteAddresses();
    SiteListAddress = savedList;
    platform::setProgramDir("");
    // Thirty items confirm that the whole file arrived before the deadline.
    ASSERT_EQ(ranking.List1->topLevelItemCount(), 30);
    // The monster window, just after a download, with an entry shown.
    tomevault::TMonsters monsters;
    monsters.show();
    QApplication::processEvents();
    // The StayThere+ warning.
    platform::MessageRequest warning;
    warning.caption = "Grindolet";
    warning.text = "The StayThere+ function has been unable to find the rock for 3 cycles.\r\n"
                   "If the cursor has moved far from the rock then you need to start mining again.\r\n"
                   "If the cursor is right on the rock then this function does not work on your\r\n"
                   "computer - Please disable it in the StayThere options.";
    std::unique_ptr<QMessageBox> box = platform::messageBox(warning);
    box->show();
    QApplication::processEvents();
    // qt_msgbox_label is the object name QMessageBox gives its text label.
    const auto* boxLabel = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(boxLabel, nullptr);

    struct Case {
        std::string what;
        QFont font;
        QString text;
        std::function<QRect()> room;
        bool wrap;
    };
    std::vector<Case> cases;
    for (QTreeWidget* list : {ranking.List1, ranking.list2}) {
        QHeaderView* header = list->header();
        // PM_HeaderMargin is the style's inset on each side of a header section's text.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Thirty rows make the vertical scroll bar show, which narrows the viewport that clips the
        // headers.
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        // The header width not covered by the vertical scroll bar.
        const int visible = list->viewport()->width();
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = list->headerItem()->text(i);
            cases.push_back({"ranking header " + caption.toStdString(), header->font(), caption,
                             [header, margin, visible, i] {
                                 const int left = header->sectionPosition(i) + margin;
                                 // The right edge is clipped to the visible width. Example:
                                 // position 400, size 120, margin 4, visible 500 give left 404 and
                                 // right min(516, 500) = 500, a room of 96.
                                 const int right = std::min(left + header->sectionSize(i) - 2 * margin, visible);
                                 return QRect(left, 0, right - left, header->height());
                             },
                             false});
        }
    }
    // Each monster list entry becomes a wrapped case, measured against its item rectangle.
    for (int row = 0; row < monsters.monsterlist->count(); ++row) {
        const QListWidgetItem* item = monsters.monsterlist->item(row);
        cases.push_back({"monster list hint " + std::to_string(row), monsters.monsterlist->font(), item->text(),
                         [&monsters, item] {
                             const QRect shown = monsters.monsterlist->visualItemRect(item);
                             // Only the part of the item inside the viewport counts, less 2 pixels
                             // on each side.
                             return shown.intersected(monsters.monsterlist->viewport()->rect()).adjusted(2, 0, -2, 0);
                         },
                         true});
    }
    const QString downloaded = "New Monster information downloaded!";
    cases.push_back({"monster link beside Ok", monsters.Monsterdownloadlink->font(), downloaded,
                     [&monsters, downloaded] {
                         // The lambda sets the text and shows Ok when the room is asked for, so
                         // the room matches that state.
                         monsters.Monsterdownloadlink->setText(downloaded);
                         monsters.Monsterok->show();
                         QRect room = contentsOf(monsters.Monsterdownloadlink);
                         const QRect ok = monsters.Monsterok->geometry();
                         // right() is inclusive, so the room ends on the pixel just left of Ok.
                         if (room.intersects(ok)) room.setRight(ok.left() - 1);
                         return room;
                     },
                     true});
    // Each line of the warning box's text becomes an unwrapped case against the label's contents
    // rectangle.
    const QStringList lines = box->text().split('\n');
    for (const QString& line : lines)
        cases.push_back({"warning line: " + line.toStdString(), boxLabel->font(), line,
                         [boxLabel] { return boxLabel->contentsRect(); }, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // room() runs here, after every window has been shown and laid out.
        EXPECT_TRUE(fits(c.font, c.text, c.room(), c.wrap));
    }
    // The warning's four lines stay four: no word goes on to a line of its own.
    EXPECT_EQ(lines.size(), 4);
    // At the label's current width, its text must need no more than four line spacings plus 2
    // pixels, so no fifth line appears.
    EXPECT_LE(boxLabel->heightForWidth(boxLabel->width()), 4 * boxLabel->fontMetrics().lineSpacing() + 2);
}

TEST_F(WindowsTest, TheEditToolsStandBelowTheMapDescription) {
    // Laid out as shown, without the first showing's map download.
    tomevault::Trunescapemap map;
    // activate() applies the layout at this size right away, without show().
    map.resize(760, 520);
    map.layout()->activate();
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "viewing");
        map.setEditing(editing);
        // isHidden reports the panel's own hidden flag; isVisible would be false for every child
        // of an unshown window.
        EXPECT_EQ(map.editpanel->isHidden(), !editing);
        if (editing) {
            // The overlap matters only while the edit tools are shown.
            EXPECT_FALSE(map.Text->geometry().intersects(map.editpanel->geometry()));
        }
        // The description keeps some height in both modes.
        EXPECT_GT(map.Text->height(), 0);
    }
}

TEST_F(WindowsTest, TheSaveFolderKeepsItsEndInViewAndShowsWholeAsATip) {
    Tscreenshotform toolbar;
    const QString folder = "/home/someone/Pictures/Grindolet/Screenshots/Holidays";
    // With the cursor first at 0, the end position checked below must come from setting the text.
    toolbar.dir->setCursorPosition(0);
    toolbar.dir->setText(folder);
    EXPECT_EQ(toolbar.dir->toolTip(), folder);
    EXPECT_EQ(toolbar.dir->cursorPosition(), folder.size());  // the line shows from its end
}

}  // namespace
