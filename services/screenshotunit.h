// The screenshot tool bar: takes shots of the screen or of the game view,
// shows them in the preview (with an optional caption) and saves them under
// the first free numbered name in the chosen folder.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// One entry of the "Save as:" list.
struct ShotFormat {
    bool jpeg = true;
    const char* extension = ".jpg";
    int quality = 90;  // JPEG only
};

// The format of a list index: 0 to 3 are the JPEG qualities, 4 and above a
// bitmap, and any other index below 4 (none selected) JPEG at quality 90.
ShotFormat shotformat(int index);

// The folder text with the path separator appended, unless it is empty or
// already ends with one.
std::string includebackslash(const std::string& folder);

// The number in decimal, with "0" put in front until it is at least width long.
std::string zeropad(long long number, int width);

// The name of shot number n: folder, separator, "RuneScape", the number in at
// least four digits, the extension.
std::string shotfilename(const std::string& folder, long long number, const std::string& extension);

// The first shot name, from number 0 upwards, that nothing in the folder holds
// yet: no file, folder or symbolic link (a dangling one included).
std::string nextshotname(const std::string& folder, const std::string& extension);

// The folder the program offers for shots: "Screenshots" beside the program.
std::string defaultshotfolder();

struct SavedShot {
    bool saved = false;
    std::string path;   // the file written, or the name that could not be
    std::string error;  // what went wrong, for the user
};

// Writes the picture under the next free name of the folder in the format of
// the list index. The file is written beside its final name first and only
// then given it, so a failed write leaves neither a partial shot nor a stray
// file, and no existing file is ever replaced.
SavedShot saveshotfile(const QImage& shot, const std::string& folder, int formatIndex);

// A screen capture as a picture (colour references to Qt's pixels).
QImage frametoimage(const platform::Frame& frame);

// The 512 by 344 rectangle of the shot whose top-left corner is the game
// origin; what lies outside the shot is black.
QImage cropgameview(const QImage& shot, int left, int top);

// The shot windows' white face.
void whitebackground(QWidget* form);

// The top-left corner that centres a window of this size on the screen,
// never left of or above the screen.
platform::Point screencentre(QSize size);

class Tscreenshotform : public QWidget {
    Q_OBJECT
public:
    explicit Tscreenshotform(QWidget* parent = nullptr);

    // ---- handlers ----
    void FormCreate();
    void ToolButton2Click();  // take a shot
    void ToolButton3Click();  // position the game view
    void ToolButton1Click();  // close
    void Button1Click();      // choose the folder
    void dirExit();
    void usecaptionscheckClick();

    // Saves the shot held in Image1 under the next free name of the folder.
    // False when the file could not be written (the user has been told).
    bool saveshot(const QString& folder);
    // The replay time in seconds; a text that is no number counts as 0.
    int replayseconds() const;
    // The status line, repainted at once.
    void setstatus(const QString& text);

    // ---- controls ----
    QLabel* sinv = nullptr;
    QToolButton* ToolButton3 = nullptr;  // "Position RuneScape"
    QToolButton* ToolButton2 = nullptr;  // "Take Screenshot"
    QToolButton* ToolButton1 = nullptr;  // "Close"
    QCheckBox* usecaptionscheck = nullptr;
    QComboBox* format = nullptr;
    QLineEdit* dir = nullptr;
    QPushButton* Button1 = nullptr;  // "..."
    QSpinBox* replaytime = nullptr;
    // The current shot; it stays until the next shot replaces it.
    QImage Image1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showpreview();
    // Hides the bar and a replay still up where they overlap the area about
    // to be captured, and waits until the display no longer shows them there.
    // Returns the windows hidden.
    std::vector<QWidget*> stepaside(const QRect& area);
    // Shows them again.
    void comeback(const std::vector<QWidget*>& hidden);
    // Widens the bar so that the folder's path shows whole, within limits.
    void fitwidth();

    bool centred_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};

inline Tscreenshotform* screenshotform = nullptr;
