// AutoSell: types the user's message into the game's chat, each line with the
// chosen colour code, round after round until the secondary button is held;
// and the two give-away lines of the Netwisp tab.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>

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

void TRune::typechatlines(const std::string& code) {
    platform::Clock& clock = platform::clock();
    const int count = static_cast<int>(memolines(*Edit1).size());
    for (int i = 0; i < count && !clock.applicationEnding(); ++i) {
        const QStringList lines = memolines(*Edit1);  // read afresh: the user may edit meanwhile
        if (i >= lines.size()) break;
        // A chat line is text: its signs and braces are typed as they stand.
        typeliteral((code.empty() ? selectedcolourcode() : code) + lines[i].toStdString());
        SendKeys("~");
        BSleep(0, 1);
        if (ButtonIsDown(kSecondary)) break;
    }
}

void TRune::AutoSellButtonClick() {
    if (memolines(*Edit1).isEmpty()) {
        showmessage("You have not entered a message yet!");
        return;
    }
    if (selectednode(*ColourTree) == nullptr) {
        showmessage("You have not selected a colour, please click on a colour on the left");
        return;
    }
    instruct2->setText("Hold down the right mouse button to stop");
    instruct2->repaint();
    BSleep(0, 5);
    platform::Clock& clock = platform::clock();
    while (!clock.applicationEnding()) {
        typechatlines({});
        waitseconds(0, autoselldelay->value(), true);
        if (ButtonIsDown(kSecondary)) {
            instruct2->setText("Stopped autoselling");
            instruct2->repaint();
            return;
        }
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

void TRune::Button2Click() {
    Edit1->setPlainText(QString::fromStdString("You've been given a Almsfair donation! Please sign our website's guestbook at " +
                                               giveawaysite + "!"));
    BSleep(0, 2);
    typechatlines("@gre@");
}

void TRune::Button10Click() {
    Edit1->setPlainText("Almsfair - Giving away free money!");
    BSleep(0, 2);
    typechatlines("@gre@");
}
