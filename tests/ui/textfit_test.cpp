// Every window and form of both programs, and the message boxes they show,
// at the display's default font: each text of a label, button, check box,
// group box, list box, edit or tab fits its control and stands clear of the
// controls beside it. One row per window, named after it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "companion/mainform.h"
#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/runescapemapunit.h"
#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/qt/qt_dialogs.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/autotrainareaunit.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/cusomcolourunit.h"
#include "runs/positionunit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/aboutunit.h"
#include "services/menus.h"
#include "services/picviewunit.h"
#include "services/screenshotunit.h"
#include "services/screenviewerunit.h"
#include "services/serialunit.h"
#include "services/settingsunit.h"
#include "services/splashunit.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/updatecenter.h"
#include "services/wiring.h"
#include "support/freshengine.h"

namespace {

// Gives the text as a button or tab draws it. A lone & marks a shortcut and is not drawn, and &&
// draws one &. The pair is parked as \x01 so that removing the single ones leaves it. Example:
// "Save && &Quit" becomes "Save & Quit".
QString shown(const QString& text) {
    QString plain = text;
    return plain.replace("&&", "\x01").remove('&').replace("\x01", "&");
}

// Names a control in a failure message by its object name, or by its class when it has none,
// followed by the quoted text.
std::string nameOf(const QWidget* w, const QString& text) {
    const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    return name.toStdString() + " \"" + text.toStdString() + "\"";
}

// Where the text is drawn in a label: its size placed by the alignment.
QRect labelTextRect(const QLabel* label) {
    // The label's contents rect with its margin taken off every side.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // A wrapped label fills the room's width and takes the height it needs at its current width.
    // An unwrapped one takes the bounding size of all its lines.
    const QSize size = label->wordWrap()
                           ? QSize(room.width(), label->heightForWidth(label->width()))
                           : label->fontMetrics().boundingRect(QRect(), Qt::AlignLeft, label->text()).size();
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
}

// The misfits of one window: each text that is cut, and each that runs under
// a visible control beside it.
std::vector<std::string> misfits(QWidget* top) {
    std::vector<std::string> found;
    // Moves the text rect from w's coordinates into its parent's and compares it with each visible
    // sibling that is not a window. Only controls under the same parent are compared.
    auto covered = [&](const QWidget* w, QRect textRect, const QString& text) {
        const QWidget* parent = w->parentWidget();
        if (parent == nullptr) return;
        textRect.translate(w->pos());
        for (const QObject* child : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling == nullptr || sibling == w || !sibling->isVisibleTo(top) || sibling->isWindow()) continue;
            // A frame or background that holds the whole control is no neighbour.
            if (sibling->geometry().contains(w->geometry())) continue;
            if (sibling->geometry().intersects(textRect))
                found.push_back(nameOf(w, text) + " runs into " + nameOf(sibling, ""));
            // A short text beside a button keeps to its line.
            const auto* label = qobject_cast<const QLabel*>(w);
            // Flags a wrapped label whose text takes more than one line (taller than one line
            // spacing plus both margins plus 1 pixel) while a button overlaps it vertically. Only
            // single-paragraph texts under 60 characters count.
            if (label != nullptr && label->wordWrap() && qobject_cast<const QAbstractButton*>(sibling) != nullptr &&
                label->heightForWidth(label->width()) > label->fontMetrics().lineSpacing() + 2 * label->margin() + 1 &&
                sibling->y() < w->geometry().bottom() && sibling->geometry().bottom() > w->y() &&
                !label->text().contains('\n') && label->text().size() < 60)
                found.push_back(nameOf(w, text) + " wraps beside " + nameOf(sibling, qobject_cast<const QAbstractButton*>(sibling)->text()));
        }
    };
    // findChildren returns all descendants, not just direct children; the window itself goes first
    // so its own text is checked too.
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        // Windows owned by the form are skipped here, as are controls hidden within this window.
        if (w->isWindow() && w != top) continue;
        if (w != top && !w->isVisibleTo(top)) continue;
        // Each control is measured in its own font, which may differ from the window's.
        const QFontMetrics metrics(w->font());
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->text().trimmed().isEmpty()) continue;
            // Rich text is judged by its size hint, because font metrics of the raw string would
            // count the markup.
            const bool rich = Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText;
            const QRect room = label->contentsRect();
            bool fits;
            if (label->wordWrap()) {
                // A wrapped label fits when the height it needs at its current width is no more
                // than its height.
                fits = label->heightForWidth(label->width()) <= label->height();
            } else if (rich) {
                fits = label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height();
            } else {
                const QRect needed = metrics.boundingRect(QRect(), Qt::AlignLeft, label->text());
                // The width must hold the widest line plus both margins. The height allows one
                // line per newline plus one, with 1 pixel of slack. Example: "a\nb" at line height
                // 17 needs 34, so it fits a room 33 or more high.
                fits = needed.width() + 2 * label->margin() <= room.width() &&
                       metrics.height() * label->text().count('\n') + metrics.height() <= room.height() + 1;
            }
            // Overlap is checked only for texts that fit and are not rich, because labelTextRect
            // places plain text only.
            if (!fits) found.push_back(nameOf(label, label->text()) + " is cut");
            else if (!rich) covered(label, labelTextRect(label), label->text());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty()) continue;
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            // The check-box sub-control is added for checkable boxes, so the style places the
            // title beside it.
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            // A title is cut when its rect is narrower than the drawn text or reaches the box's
            // right edge.
            if (title.width() < metrics.horizontalAdvance(shown(box->title())) || title.right() >= box->width())
                found.push_back(nameOf(box, box->title()) + " is cut");
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            // With every sub-control on, the style subtracts the arrow from the edit field, so
            // items are measured against the room they really get.
            option.subControls = QStyle::SC_All;
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // Every item is checked, not only the current one, since any item can be chosen and
            // shown.
            for (int i = 0; i < combo->count(); ++i)
                if (metrics.horizontalAdvance(combo->itemText(i)) > field.width())
                    found.push_back(nameOf(combo, combo->itemText(i)) + " is cut");
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // An empty field has nothing to cut, and a field whose echo mode is not Normal does
            // not show its text.
            if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) continue;
            if (qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) continue;  // the combo box's own
            // A spin box's inner edit is left out as well.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr) continue;
            const int frame = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
            const QMargins margins = edit->textMargins();
            // The room is the width minus the frame on both sides, 4 further pixels and the left
            // and right text margins.
            const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
            if (metrics.horizontalAdvance(edit->text()) > room) found.push_back(nameOf(edit, edit->text()) + " is cut");
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // A tab is cut when it is narrower than its drawn text plus 8 pixels, or when its rect
            // reaches outside the bar.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabRect(i).width() < metrics.horizontalAdvance(shown(tabs->tabText(i))) + 8 ||
                    !tabs->rect().contains(tabs->tabRect(i)))
                    found.push_back(nameOf(tabs, tabs->tabText(i)) + " is cut");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = shown(button->text());
            if (text.isEmpty()) continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            QRect contents;
            // The style supplies the contents rect for check, radio and push buttons. A tool
            // button showing text uses its rect inset by 3 on each side, and an icon-only tool
            // button is skipped.
            if (qobject_cast<QCheckBox*>(button) != nullptr)
                contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
            else if (qobject_cast<QRadioButton*>(button) != nullptr)
                contents = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
            else if (qobject_cast<QPushButton*>(button) != nullptr)
                contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            else if (auto* tool = qobject_cast<QToolButton*>(button);
                     tool != nullptr && (tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly))
                contents = button->rect().adjusted(3, 3, -3, -3);
            else
                continue;
            int needed = metrics.horizontalAdvance(text);
            // For buttons other than tool buttons, an icon adds its width plus 4 pixels to the
            // room needed; tool buttons are measured on their text alone.
            if (!button->icon().isNull() && qobject_cast<QToolButton*>(button) == nullptr)
                needed += button->iconSize().width() + 4;
            // Also cut when a single line of text is taller than the button.
            if (needed > contents.width() || metrics.height() > button->height())
                found.push_back(nameOf(button, text) + " is cut");
        }
    }
    return found;
}

// A message box as the programs show it: its text wraps inside the box and
// the box stands on the screen.
std::vector<std::string> messageMisfits(QMessageBox& box) {
    // Starts from the ordinary checks on every control in the box, then adds two checks on the box
    // as a whole.
    std::vector<std::string> found = misfits(&box);
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    // The text label is found by Qt's object name; without it nothing else about the text can be
    // checked.
    if (label == nullptr) return {"no text in the box"};
    // The label's geometry is in the box's coordinates, so it has to lie within the box's own
    // rect.
    if (!box.rect().contains(label->geometry()))
        found.push_back("the text runs past the box's edge (box " + std::to_string(box.width()) + " wide, text to " +
                        std::to_string(label->geometry().right()) + ")");
    // frameGeometry includes the window frame, so the whole box must lie in the screen's available
    // area; a box with no screen skips this check.
    if (const QScreen* screen = box.screen(); screen != nullptr && !screen->availableGeometry().contains(box.frameGeometry()))
        found.push_back("the box runs past the screen");
    return found;
}

class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh engine and its own program folder. The forms are then linked, and
        // the main window is made and set as Rune before any test builds another form.
        testsupport::installFreshEngine();
        platform::setProgramDir(folder.path().toStdString());
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        Rune = rune.get();
    }
    // Undone in reverse order: Rune is cleared before the window it points at is deleted, then the
    // folder setting and the engine are reset.
    void TearDown() override {
        Rune = nullptr;
        rune.reset();
        platform::setProgramDir("");
        testsupport::uninstallEngine();
    }

    // Shows the window and processes events so the layout is settled before measuring; all misfits
    // go into one failure message, one per line.
    void expectFits(QWidget* window, const std::string& what) {
        window->show();
        QApplication::processEvents();
        const std::vector<std::string> found = misfits(window);
        std::string all;
        for (const std::string& f : found) all += "\n  " + f;
        EXPECT_TRUE(found.empty()) << what << ":" << all;
    }

    QTemporaryDir folder;
    std::unique_ptr<TRune> rune;
};

// One row of the window table: make builds the window, and then, when set, changes its state after
// it first shows.
struct Form {
    const char* name;
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> then = {};  // brings the window into the state checked
};

// Makes gtest print the row's name instead of the struct's bytes.
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

class EveryForm : public TextsFit, public ::testing::WithParamInterface<Form> {};

TEST_P(EveryForm, TextsFitTheirControls) {
    const Form& form = GetParam();
    std::unique_ptr<QWidget> window(form.make());
    window->show();
    QApplication::processEvents();
    // then runs after the first show and layout; expectFits shows the window again and processes
    // events, so these changes are laid out before measuring.
    if (form.then) form.then(window.get());
    expectFits(window.get(), form.name);
}

// Each call of the returned function builds a new window, so every test gets its own, owned by the
// test's unique_ptr.
template <class T>
std::function<QWidget*()> made() {
    return [] { return new T(); };
}

// Rows that share a class check the same window in different states, set up by their then
// function.
const Form kForms[] = {
    {"BankRun", made<Tbankrun>()},
    {"Roadmap", made<TRoadmapform>()},
    {"StatRanking", made<Tstats>()},
    {"AutoSmithing", made<Tautosmithform>()},
    {"AutoCraft", made<TAutoCraft>()},
    {"StatUploader", made<Tstatupload>()},
    {"GeneralSettings", made<TSettings>()},
    {"StayThereSetup", made<TStaytheresetup>()},
    {"About", made<Taboutform>()},
    {"BoneCollector", made<Tbonecollector>()},
    {"CustomColour", made<Tcustomcolourform>()},
    {"Newsletter", made<Tnewsletterform>()},
    {"ScreenshotPreview", made<Tpicview>()},
    {"ScreenshotToolbar", made<Tscreenshotform>()},
    {"ScreenshotToolbarLongFolder", made<Tscreenshotform>(),
     [](QWidget* w) {
         // A long path, so the folder field has to hold a wide text.
         static_cast<Tscreenshotform*>(w)->dir->setText("/home/someone/Pictures/Grindolet/Screenshots/Holidays");
     }},
    {"ShotreelViewer", made<Tscreenviewer>()},
    {"Splash", made<Tsplashscreen>()},
    {"SignUpForm", made<TSerialgen>()},
    {"GettingStartedGuide", made<Ttutorials>()},
    {"UpdateCentre", made<Tupdatecenter>()},
    {"PositionWindow", made<Trunepos>()},
    {"TrainingArea", made<Tautotrainarea>()},
    {"TomevaultLauncher", made<tomevault::Tmainform>()},
    {"TomevaultAbout", made<tomevault::TAbout>()},
    {"Monsters", made<tomevault::TMonsters>()},
    {"MonstersDownloaded", made<tomevault::TMonsters>(),
     [](QWidget* w) {
         auto* monsters = static_cast<tomevault::TMonsters*>(w);
         monsters->Monsterdownloadlink->setText(tomevault::kMonstersDownloaded);
         monsters->setMonsterText({"RAT:", "Level 1", "-"});
         monsters->setMonsterNames({"Rat"});
         monsters->monsterlist->setCurrentRow(0);
         // Events are processed so anything the selection changes is laid out before measuring.
         QApplication::processEvents();
     }},
    {"MonstersNotDownloaded", made<tomevault::TMonsters>(),
     [](QWidget* w) {
         static_cast<tomevault::TMonsters*>(w)->Monsterdownloadlink->setText(tomevault::kMonstersNotDownloaded);
     }},
    {"WorldMapDownloading", made<tomevault::Trunescapemap>(),
     [](QWidget* w) { static_cast<tomevault::Trunescapemap*>(w)->doProgress(1000, 990); }},
    {"WorldMapDownloadComplete", made<tomevault::Trunescapemap>(),
     [](QWidget* w) { static_cast<tomevault::Trunescapemap*>(w)->doProgress(100, 100); }},
    {"WorldMapEditor", made<tomevault::Trunescapemap>(),
     [](QWidget* w) { static_cast<tomevault::Trunescapemap*>(w)->setEditing(true); }},
};

// Each row becomes its own test, named after the row; gtest needs these names to be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Window, EveryForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

// The main window: every tab, and the panel of every task mode.
TEST_F(TextsFit, MainWindowTabsAndModePanels) {
    rune->show();
    QApplication::processEvents();
    // Each tab is checked while it is showing, since misfits skips controls hidden in the window.
    for (int tab = 0; tab < rune->PageControl1->count(); ++tab) {
        rune->PageControl1->setCurrentIndex(tab);
        QApplication::processEvents();
        expectFits(rune.get(), "main window, tab " + rune->PageControl1->tabText(tab).toStdString());
    }
    // The mode panels are checked with the first tab showing.
    rune->PageControl1->setCurrentIndex(0);
    for (int mode = 0; mode < rune->ChoiceBox->count(); ++mode) {
        rune->ChoiceBox->setCurrentIndex(mode);
        // ChoiceBoxChange is called by hand after each index change so that the selected mode is
        // applied before measuring.
        rune->ChoiceBoxChange();
        QApplication::processEvents();
        expectFits(rune.get(), "main window, mode " + rune->ChoiceBox->itemText(mode).toStdString());
    }
}

// One message row. text is a function, so texts put together at run time, such as one ending in a
// path or one from serverDownMessage, are built inside the test.
struct Message {
    const char* name;
    std::function<std::string()> text;
};

void PrintTo(const Message& message, std::ostream* out) { *out << message.name; }

class EveryMessage : public TextsFit, public ::testing::WithParamInterface<Message> {};

TEST_P(EveryMessage, WrapsInsideItsBox) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Warning;
    request.caption = "Grindolet";
    request.text = GetParam().text();
    // The box is built by the platform's own builder, so it is laid out as the programs show it.
    std::unique_ptr<QMessageBox> box = platform::messageBox(request);
    box->show();
    QApplication::processEvents();
    const std::vector<std::string> found = messageMisfits(*box);
    std::string all;
    for (const std::string& f : found) all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << GetParam().name << ":" << all;
}

// Wraps a constant text as a row's text function.
std::function<std::string()> fixed(const char* text) {
    return [text] { return std::string(text); };
}

const Message kMessages[] = {
    {"CompanionNotStarted",
     [] { return std::string(menus::kCompanionNotStarted) + "/home/someone/Games/Grindolet/bin"; }},
    {"CompanionQuestion", fixed(menus::kCompanionQuestion)},
    {"CompanionDownloadFailed", fixed(menus::kDownloadFailed)},
    {"ResetQuestion", fixed(menus::kResetQuestion)},
    {"NoAddress", fixed(menus::kNoAddressMessage)},
    {"PriceListNotDownloaded", fixed(tomevault::kPriceDownloadFailed)},
    {"TomevaultServerDown", [] { return tomevault::serverDownMessage(); }},
    {"MailNotSent", fixed(kMailNotSent)},
    {"RestartNeeded", fixed(kRestartNeeded)},
    {"PictureRejected", fixed(kPictureRejected)},
    {"CloseTomevaultFirst", fixed(updates::kCloseCompanionText)},
    {"StayThereWarning",
     fixed("The StayThere+ function has been unable to find the rock for 3 cycles.\r\n"
           "If the cursor has moved far from the rock then you need to start mining again.\r\n"
           "If the cursor is right on the rock then this function does not work on your\r\n"
           "computer - Please disable it in the StayThere options.")},
    {"LongLineThenPath",
     fixed("The settings could not be saved because the folder that holds them cannot be written to by you; "
           "make it writable or free some room on its disk, then close the program again. The file:\n\n"
           "/home/someone/.config/Grindolet/Grindolet.conf")},
};

// Test names come from each row's name, as they do for the windows.
INSTANTIATE_TEST_SUITE_P(Message, EveryMessage, ::testing::ValuesIn(kMessages),
                         [](const ::testing::TestParamInfo<Message>& info) { return std::string(info.param.name); });

}  // namespace
