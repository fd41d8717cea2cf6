// Reading the player's 19 stat values off the game's stats list.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "screen/textrecog.h"

namespace {

constexpr int kFirstColumnRows = 9;
constexpr int kStatRows = 19;
constexpr int kRowHeight = 13;

// A value counts towards a successful reading when it is above 0. Comparing
// digits instead of adding numbers keeps a misread long row from overflowing.
bool abovezero(const std::string& digits) { return digits.find_first_not_of('0') != std::string::npos; }

}  // namespace

platform::Rect TRune::statrowrect(int row) {
    if (row < kFirstColumnRows) return {341, 74 + kRowHeight * row, 393, 87 + kRowHeight * row};
    const int i = row - kFirstColumnRows;
    return {442, 61 + kRowHeight * i, 499, 74 + kRowHeight * i};
}

void TRune::Button11Click() {
    showmessage("Make sure that RuneScrape is visible on the screen and press OK");
    positionbuttonClick(this);
    const int x = gamex;
    const int y = gamey;

    statslist.emplace();
    std::vector<std::string>& record = *statslist;
    statrankingbox->setTitle("Please wait..");
    statrankingbox->repaint();

    // The stats tab, then the button that lists every stat.
    mouseclick(x + 425, y + 20);
    mouseclick(x + 365, y + 49);
    BSleep(0, 2);

    loadglyphs();
    bool anyvalue = false;
    record.push_back(links.getdriveserial ? links.getdriveserial() : std::string());
    for (int row = 0; row < kStatRows; ++row) {
        const platform::Rect r = statrowrect(row);
        std::string digits;
        readnumber({x + r.left, y + r.top, x + r.right, y + r.bottom}, digits);
        if (digits.empty()) digits.push_back('0');
        record.push_back(digits);
        statprogress->setValue(row + 1);
        anyvalue = anyvalue || abovezero(digits);
    }
    freeglyphs();
    statrankingbox->setTitle("Stat Ranking");
    statrankingbox->repaint();

    if (!anyvalue) {
        showmessage(
            "The Grindolet failed to read your stats. Try again. If it still doesn't work, then this function does "
            "not work on your computer");
        return;
    }
    QWidget* statupload = links.statuploadform ? links.statuploadform() : nullptr;
    if (statupload == nullptr) return;
    for (int k = 1; k <= kStatRows; ++k) {
        // The first edit of the form carrying that tag, in the form's order.
        for (QLineEdit* edit : statupload->findChildren<QLineEdit*>()) {
            if (edit->property("Tag").toInt() != k) continue;
            edit->setText(QString::fromStdString(record[static_cast<std::size_t>(k)]));
            break;
        }
    }
    statupload->show();
    statupload->raise();
    statupload->activateWindow();
}
