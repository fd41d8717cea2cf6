// AutoSell: types the user's message into the game's chat, each line with the
// chosen colour code, round after round until the secondary button is held;
// and the two give-away lines of the Netwisp tab.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// By the absolute index of a node in a top-to-bottom walk of the whole tree.
constexpr std::array<const char*, 22> kColourCodes = {
    "@gre@", "@gre@", "@gr1@", "@gr2@", "@gr3@",            // Green and its shades
    "@red@", "@red@", "@dre@", "@lre@",                     // Red
    "@ora@", "@ora@", "@or1@", "@or2@", "@or3@",            // Orange
    "@cya@", "@bla@", "@blu@", "@mag@", "@yel@", "@whi@", "@ran@",
    "",  // No Color
};

// The memo's lines; a final line break starts no line of its own.
QStringList memolines(const QPlainTextEdit& memo) {
    const QString text = memo.toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split('\n');
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// The node the user picked. Qt makes a node current without selecting it
// (on focus, for one), so the current node is no choice.
const QTreeWidgetItem* selectednode(const QTreeWidget& tree) {
    const QList<QTreeWidgetItem*> selected = tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

}  // namespace

std::string TRune::selectedcolourcode() const {
    const QTreeWidgetItem* selected = selectednode(*ColourTree);
    if (selected == nullptr) return {};
    std::size_t index = 0;
    for (QTreeWidgetItemIterator it(ColourTree); *it != nullptr; ++it, ++index)
        if (*it == selected) return index < kColourCodes.size() ? kColourCodes[index] : std::string();
    return {};
}

namespace {

// Marks a chat handler as running for as long as it runs.
class Running {
public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

constexpr const char* kHoldToStop = "Hold down the right mouse button to stop";

}  // namespace

bool TRune::holdwait(int secs) {
    platform::Clock& clock = platform::clock();
    const std::int64_t end = clock.tickMs() + static_cast<std::int64_t>(secs) * 1000;
    bool held = false;
    for (;;) {
        if (ButtonIsDown(kSecondary)) held = true;
        const std::int64_t left = end - clock.tickMs();
        if (left <= 0 || clock.applicationEnding()) return held;
        clock.handleAllMessages();
        platform::input().idleUntilInput(static_cast<int>(std::min<std::int64_t>(left, TaskStop::kLook_ms)));
    }
}

bool TRune::gamefocuswait() {
    platform::Clock& clock = platform::clock();
    instruct2->setText("Click into the game to go on typing (hold down the right mouse button to stop)");
    instruct2->repaint();
    while (ownwindowfocused()) {
        if (ButtonIsDown(kSecondary)) return true;
        clock.handleAllMessages();
        if (clock.applicationEnding()) return false;
        platform::input().idleUntilInput(TaskStop::kLook_ms);
    }
    instruct2->setText(kHoldToStop);
    instruct2->repaint();
    return false;
}

bool TRune::typechatlines(const std::string& code, bool waitforgame) {
    platform::Clock& clock = platform::clock();
    const int count = static_cast<int>(memolines(*Edit1).size());
    for (int i = 0; i < count; ++i) {
        if (clock.applicationEnding()) return false;
        // Whatever has the keyboard takes the line: never our own window,
        // where a space would press the focused button.
        if (ownwindowfocused()) {
            if (!waitforgame) {
                showmessage("Nothing was typed: Grindolet's own window had the keyboard. Press the button again "
                            "and click into the game's chat within 2 seconds.");
                return false;
            }
            if (gamefocuswait()) chatheld_ = true;
            if (chatheld_ || clock.applicationEnding()) return false;
        }
        const QStringList lines = memolines(*Edit1);  // read afresh: the user may edit meanwhile
        if (i >= lines.size()) break;
        // A chat line is text: its signs and braces are typed as they stand.
        typeliteral((code.empty() ? selectedcolourcode() : code) + lines[i].toStdString());
        // A hold that cut the line short sends no Enter.
        if (ButtonIsDown(kSecondary)) chatheld_ = true;
        if (chatheld_) return false;
        SendKeys("~");
        if (holdwait(1)) chatheld_ = true;
        if (chatheld_) return false;
    }
    return !clock.applicationEnding();
}

void TRune::AutoSellButtonClick() {
    // A second press while it runs (a space typed onto the focused button
    // included) starts no loop of its own.
    if (autosellrunning_) return;
    if (memolines(*Edit1).isEmpty()) {
        showmessage("You have not entered a message yet!");
        return;
    }
    if (selectednode(*ColourTree) == nullptr) {
        showmessage("You have not selected a colour, please click on a colour on the left");
        return;
    }
    const Running running(autosellrunning_);
    chatheld_ = false;
    instruct2->setText(kHoldToStop);
    instruct2->repaint();
    // The user clicks into the game meanwhile; a hold then types nothing at all.
    if (holdwait(5)) chatheld_ = true;
    platform::Clock& clock = platform::clock();
    while (!chatheld_ && !clock.applicationEnding()) {
        if (!typechatlines({}, true)) continue;  // held, or ending
        waitseconds(0, autoselldelay->value(), true);
        if (ButtonIsDown(kSecondary)) chatheld_ = true;
    }
    if (chatheld_) {
        instruct2->setText("Stopped autoselling");
        instruct2->repaint();
    }
}

void TRune::autoselldelayChange() { autosellcaption->setText(QString("Repeat delay (%1):").arg(autoselldelay->value())); }

void TRune::Button1Click() {
    okbutton->show();
    Edit1->show();
    ColourTree->hide();
    AutoSellButton->hide();
}

void TRune::okbuttonClick() {
    okbutton->hide();
    Edit1->hide();
    ColourTree->show();
    AutoSellButton->show();
}

void TRune::giveaway(const std::string& line) {
    if (giveawayrunning_) return;  // one line at a time
    const Running running(giveawayrunning_);
    // A hold that ended an earlier AutoSell is no stop of this line. (Under
    // way inside an AutoSell's wait, that AutoSell had seen no hold yet.)
    chatheld_ = false;
    Edit1->setPlainText(QString::fromStdString(line));
    BSleep(0, 2);
    typechatlines("@gre@", false);
}

void TRune::Button2Click() {
    giveaway("You've been given a Almsfair donation! Please sign our website's guestbook at " + giveawaysite + "!");
}

void TRune::Button10Click() { giveaway("Almsfair - Giving away free money!"); }
