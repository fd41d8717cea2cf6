// The stat upload form: the levels just read off the game, sent to the shared ranking.
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "services/ftpappend.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The record being uploaded is the stat reader's statslist (engine/runeunit.h).

// The captions of the 19 stats, in the record's order (line k is stat k - 1).
inline constexpr const char* kStatCaptions[19] = {
    "Attack:",   "Defense:",  "Strength:",  "Hits:",     "Ranged:",   "Prayer:",  "Magic:",
    "Cooking:",  "Woodcut:",  "Fletching:", "Fishing:",  "Firemaking:", "Crafting:", "Smithing:",
    "Mining:",   "Herblaw:",  "Carpentry:", "Thieving:", "Quest Points:"};

// Settings of the program (storedsettings::loadservicesettings): the FTP
// account that holds the shared ranking file. The password is set by whoever
// runs the ranking; none is built in.
inline constexpr const char* kDefaultFtpHost = "ftp.grindolet.example.net";
inline constexpr const char* kDefaultFtpUser = "grindolet";
inline ftpappend::Account statsaccount{kDefaultFtpHost, 21, kDefaultFtpUser, ""};

inline constexpr const char* kSameNameMessage = "You CANNOT use your RuneScrape username! Please use another name!";
inline constexpr const char* kNoNameMessage = "You must enter a name.";
// A name is one line of the shared file: it may not start another.
inline constexpr const char* kNameCharactersMessage =
    "Your name cannot contain line breaks or other control characters.";
inline constexpr const char* kUploadedQuestion =
    "Your stats have been uploaded! Would you like to see the updated stats list now?";

class Tstatupload : public QWidget {
    Q_OBJECT
public:
    explicit Tstatupload(QWidget* parent = nullptr);

    // The read-only edit of each stat; its "Tag" property is its record line (1..19).
    std::vector<QLineEdit*> statedits;
    QLineEdit* nameedit = nullptr;
    QListWidget* ftplog = nullptr;
    QPushButton* uploadbtn = nullptr;
    QPushButton* cancelbtn = nullptr;

    void uploadbtnClick();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void log(const QString& line);
};

inline Tstatupload* statupload = nullptr;
