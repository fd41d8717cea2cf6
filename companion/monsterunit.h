// The monster list: names on top, one monster's entry at a time, and a link
// that downloads the newest list and text.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace tomevault {

// The entry of a monster in the monster text: from its header line (the name
// in upper case followed by ":") up to the next line that begins with "-",
// without empty lines. An entry that runs to the end of the text is not found.
std::optional<std::vector<std::string>> findMonsterEntry(const std::vector<std::string>& text,
                                                         const std::string& name);

// What the link says once its download is over: both files arrived, or not.
inline constexpr char kMonstersDownloaded[] = "New Monster information downloaded!";
inline constexpr char kMonstersNotDownloaded[] = "Download failed! Click here to try again.";

class TMonsters : public QWidget {
    Q_OBJECT
public:
    explicit TMonsters(QWidget* parent = nullptr);

    QListWidget* monsterlist = nullptr;
    QLabel* Monsterdownloadlink = nullptr;
    QPushButton* Monsterok = nullptr;
    QPlainTextEdit* monstertext = nullptr;     // hidden: the whole monster text
    QPlainTextEdit* monsterdisplay = nullptr;  // one entry

    void setMonsterText(const std::vector<std::string>& lines);
    void setMonsterNames(const std::vector<std::string>& names);
    // The text and the names as last downloaded; missing files change nothing,
    // a file that is there but cannot be read (too large, say) is named in a message.
    void loadSavedText();
    void loadSavedNames();

    void monsterlistClick();
    void MonsterokClick();
    void MonsterdownloadlinkClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void notLoaded(const std::string& file, const std::string& why);
};

extern TMonsters* Monsters;

}  // namespace tomevault
