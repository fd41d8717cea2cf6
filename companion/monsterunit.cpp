/*
 * Shows the monster list, looks up a chosen monster's entry in the full monster text and shows it
 * in place of the list, and downloads both files on request. The full text is held in the hidden
 * monstertext editor and the names in monsterlist; both come from files beside the companion,
 * loaded at the launcher's first show and again after every download. Clicking a name swaps the
 * list for the entry display and shows "Ok", whose click swaps them back. Every change that alters
 * the height of the bottom row, such as showing or hiding "Ok" or rewording the link, reruns
 * layoutControls.
 */
#include "companion/monsterunit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "companion/aqua.h"
#include "companion/routines.h"
#include "companion/textfile.h"
#include "platform/platform.h"
#include "services/routines.h"

namespace tomevault {

TMonsters* Monsters = nullptr;

// Matches the whole line, ignoring ASCII case, against the name plus ":". For "goblin" and the
// lines "GOBLIN:", "Level 2", "", "-" the result is {"GOBLIN:", "Level 2"}: the header is kept,
// blank lines are skipped and the dash line ends the entry without being part of it.
std::optional<std::vector<std::string>> findMonsterEntry(const std::vector<std::string>& text,
                                                         const std::string& name) {
    const std::string key = upperAscii(name) + ":";
    for (std::size_t header = 0; header < text.size(); ++header) {
        if (upperAscii(text[header]) != key) continue;
        std::vector<std::string> entry;
        for (std::size_t i = header; i < text.size(); ++i) {
            if (!text[i].empty() && text[i].front() == '-') return entry;
            if (!text[i].empty()) entry.push_back(text[i]);
        }
        // The text ended first: look for a later header.
    }
    return std::nullopt;
}

namespace {

// The downloaded text and names, kept beside the program.
const char kTextFile[] = "monsterstext.txt";
const char kNamesFile[] = "monstersnames.txt";

QStringList toQt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromLatin1(line.c_str());
    return list;
}

std::vector<std::string> lines(const QPlainTextEdit* memo) {
    std::vector<std::string> result;
    if (memo->document()->isEmpty()) return result;
    for (const QString& line : memo->toPlainText().split('\n')) result.push_back(line.toLatin1().toStdString());
    return result;
}

}  // namespace

// Qt::Window makes this a separate top-level window even when it is given a parent.
TMonsters::TMonsters(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("RuneScape Monsters");
    resize(289, 160);

    monsterlist = new QListWidget(this);
    // These placeholder lines stay until names are loaded; clicking one finds no entry and changes
    // nothing.
    monsterlist->addItems({"You need to click the link below to download the",
                           "monster list from Kestrelwyn's servers!"});
    // A line wider than the window goes on below rather than out of sight.
    monsterlist->setWordWrap(true);
    monsterlist->setResizeMode(QListView::Adjust);
    monsterlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click, and a selection moved with the keyboard, show the entry.
    connect(monsterlist, &QListWidget::itemClicked, this, [this] { monsterlistClick(); });
    connect(monsterlist, &QListWidget::currentRowChanged, this, [this] { monsterlistClick(); });

    Monsterdownloadlink = new QLabel("Click here to download the latest Monsters!", this);
    Monsterdownloadlink->setStyleSheet("color: blue; text-decoration: underline;");
    Monsterdownloadlink->setCursor(Qt::PointingHandCursor);
    Monsterdownloadlink->setWordWrap(true);
    Monsterdownloadlink->installEventFilter(this);

    Monsterok = new QPushButton("Ok", this);
    Monsterok->hide();
    Monsterok->installEventFilter(this);
    connect(Monsterok, &QPushButton::clicked, this, &TMonsters::MonsterokClick);

    // Hidden store for the full monster text, from which each lookup reads.
    monstertext = new QPlainTextEdit(this);
    monstertext->hide();

    monsterdisplay = new QPlainTextEdit(this);
    monsterdisplay->setReadOnly(true);
    monsterdisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    monsterdisplay->hide();

    centreOnScreen(this);
    layoutControls();
}

void TMonsters::setMonsterText(const std::vector<std::string>& text) { monstertext->setPlainText(toQt(text).join('\n')); }

void TMonsters::loadSavedText() {
    std::string why;
    // A read failure that gives no reason is passed over without a message.
    if (const auto text = readWholeFile(besideCompanion(kTextFile), &why)) setMonsterText(splitLines(*text));
    else if (!why.empty()) notLoaded(besideCompanion(kTextFile), why);
}

void TMonsters::loadSavedNames() {
    std::string why;
    if (const auto names = readWholeFile(besideCompanion(kNamesFile), &why)) setMonsterNames(splitLines(*names));
    else if (!why.empty()) notLoaded(besideCompanion(kNamesFile), why);
}

void TMonsters::notLoaded(const std::string& file, const std::string& why) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Error;
    request.caption = "Tomevault";
    request.text = "The monster file " + file + " was not loaded. " + why;
    platform::dialogs().message(request);
}

void TMonsters::setMonsterNames(const std::vector<std::string>& names) {
    // Blocking signals keeps clear() and addItems() from moving the current row and so firing a
    // lookup while the list is rebuilt.
    const QSignalBlocker quiet(monsterlist);
    monsterlist->clear();
    monsterlist->addItems(toQt(names));
}

void TMonsters::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void TMonsters::layoutControls() {
    const int w = width();
    const int h = height();
    const int okWidth = 56;
    // The link has the whole width; "Ok", while it shows, has a row of its own
    // below it, so that the link never wraps beside it.
    const int linkWidth = w - 8;
    // The link's height follows its wrapping at the given width, but is never below 18 pixels.
    const int linkHeight = std::max(18, Monsterdownloadlink->heightForWidth(linkWidth));
    // At 289 by 160 with an 18-pixel link, the row is 26 pixels high, 52 with "Ok" shown, so the
    // list and the display are 108 pixels high and the link starts at y 112.
    const int bottomRow = std::max(26, linkHeight + 8) + (Monsterok->isHidden() ? 0 : 26);
    monsterlist->setGeometry(0, 0, w, h - bottomRow);
    monsterdisplay->setGeometry(0, 0, w, h - bottomRow);
    Monsterdownloadlink->setGeometry(4, h - bottomRow + 4, linkWidth, linkHeight);
    Monsterok->setGeometry(w - okWidth - 4, h - 24, okWidth, 22);
    Monsterok->raise();
}

bool TMonsters::eventFilter(QObject* watched, QEvent* event) {
    // Showing or hiding "Ok" adds or removes its 26-pixel row, so the layout is redone then.
    if (watched == Monsterok && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layoutControls();
    if (watched == Monsterdownloadlink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MonsterdownloadlinkClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMonsters::monsterlistClick() {
    // With nothing selected there is nothing to look up.
    const QListWidgetItem* item = monsterlist->currentItem();
    if (item == nullptr) return;
    setCursor(Qt::WaitCursor);
    monsterdisplay->clear();
    // The text is split again from the editor on every lookup, so a newly loaded text is used at
    // once.
    const auto entry = findMonsterEntry(lines(monstertext), item->text().toLatin1().toStdString());
    // With no matching entry, the display stays hidden and empty and the list stays in view.
    if (entry) {
        monsterdisplay->setPlainText(toQt(*entry).join('\n'));
        monsterdisplay->moveCursor(QTextCursor::Start);
        monsterdisplay->verticalScrollBar()->setValue(0);
        monsterdisplay->show();
        Monsterok->show();
        monsterlist->hide();
    }
    unsetCursor();
}

void TMonsters::MonsterokClick() {
    Monsterok->hide();
    monsterdisplay->hide();
    monsterlist->show();
}

void TMonsters::MonsterdownloadlinkClick() {
    Monsterdownloadlink->setText("Downloading...");
    Monsterdownloadlink->repaint();
    LoadSiteAddressPairs(false);
    // Each file is reloaded after its download whether or not it arrived, so a failed download
    // leaves whatever was loaded before.
    const bool textArrived = DownloadToFile(SiteBaseUrl + SiteDataPath + "monsterstext.inf", besideCompanion(kTextFile));
    loadSavedText();
    LoadSiteAddressPairs(false);
    const bool namesArrived =
        DownloadToFile(SiteBaseUrl + SiteDataPath + "monstersnames.inf", besideCompanion(kNamesFile));
    loadSavedNames();
    // The success caption needs both files to have arrived.
    Monsterdownloadlink->setText(textArrived && namesArrived ? kMonstersDownloaded : kMonstersNotDownloaded);
    // The new caption can wrap to a different height, which changes the bottom row.
    layoutControls();
    Monsterdownloadlink->repaint();
}

}  // namespace tomevault
