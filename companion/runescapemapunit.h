// The world-map window: a map picture with clickable points over it, a
// description, an inset picture and a key; maps link to maps. A hidden editor
// (switched on by typing a word) makes the map files themselves.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "companion/mapfile.h"

namespace tomevault {

class Trunescapemap;

// The outline of one point over the map picture, named "POINT" + its index + 1.
class PointShape : public QWidget {
    Q_OBJECT
public:
    PointShape(Trunescapemap* form, QWidget* parent);
    void setOutline(QColor colour);
    QColor outline() const { return outline_; }
    int pointIndex() const;  // from the name

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Trunescapemap* form_;
    QColor outline_ = Qt::red;
};

// Status bar text. A download names its step with mode 1, which holds the text
// until it is cleared with an empty one; mode 0 messages yield to it so that
// pointing at a place on the map cannot hide the download's progress.
void ShowMapStatus(const std::string& text, int mode);

class Trunescapemap : public QMainWindow {
    Q_OBJECT
public:
    explicit Trunescapemap(QWidget* parent = nullptr);
    ~Trunescapemap() override;

    // ---- map state ----
    std::vector<TMapPoint> MapPoints;
    std::vector<PointShape*> PointShapes;
    std::string CurrentMapFile;
    std::string PreviousMapFile;
    std::string HomeMapFile;
    std::string BackgroundImageName;
    std::string InsetImageName;
    std::string StickyStatus;
    int SelectedPoint = -1;
    bool MapModified = false;
    int KeyMatchPos = 0;

    // ---- controls ----
    QScrollArea* scroll = nullptr;
    QLabel* Map = nullptr;
    QLabel* compass = nullptr;
    QToolButton* ToolButton1 = nullptr;  // Back
    QToolButton* refreshbutton = nullptr;
    QToolButton* keybutton = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* downloadcaption = nullptr;
    QLabel* inset = nullptr;
    QPlainTextEdit* Text = nullptr;
    QLabel* key = nullptr;
    QLabel* status = nullptr;
    QTimer Timer1;
    QMenu* Map1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Mainmap1 = nullptr;
    QAction* Wilderness1 = nullptr;
    QAction* EraseCache1 = nullptr;
    QAction* Downloadallmaps1 = nullptr;
    // editor
    QGroupBox* editpanel = nullptr;
    QSlider* TrackBar1 = nullptr;  // width
    QSlider* TrackBar2 = nullptr;  // height
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QMenu* pop = nullptr;

    // ---- operations ----
    std::string mapsFolder() const;  // ends with a separator
    // The site's address of a file of the maps folder.
    static std::string mapAddress(const std::string& name);
    // False when the map could not be read: the user was told once, and the
    // map on screen is as it was.
    bool loadmap(const std::string& path);
    void savemap(const std::string& path);
    // False when the map file could not be fetched: the user was told once.
    // A picture of it that could not be fetched is named as well, and the map
    // then shows without it.
    bool downloadmap(const std::string& name);
    void downloadallmaps(const std::string& path);
    void resizetextbox();
    void doProgress(long long TotalSize, long long Readed);
    bool editing() const;
    void setEditing(bool on);

    // ---- handlers ----
    void FormShow();
    void FormPaint();
    void FormResize();
    void FormClose();
    void Timer1Timer();
    void ToolButton1Click();
    void refreshbuttonClick();
    void keybuttonClick();
    void Mainmap1Click();
    void Wilderness1Click();
    void EraseCache1Click();
    void Downloadallmaps1Click();
    void PointMouseDown(PointShape* shape, Qt::MouseButton button, QPoint globalPos);
    void PointMouseMove(PointShape* shape, Qt::MouseButtons buttons, QPoint globalPos);
    // Returns true when the character is swallowed.
    bool FormKeyPress(QChar character);
    // editor
    void Insertpoint1Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void New1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Exit1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Name1Click();
    void mapfile1Click();
    void Type1Click();
    void Delete1Click();
    void NewMap1Click();
    void saveprompt();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // index names one of the map's points.
    bool isPoint(int index) const { return index >= 0 && index < static_cast<int>(MapPoints.size()); }
    void freeShapes();
    // Appends a point and its shape, the shape at at on the map picture.
    void addPoint(const TMapPoint& point, QPoint at);
    void renameShapes();
    void loadPicture(QLabel* target, const std::string& file);
    // Shows a picture of the maps folder after its download, arrived or not.
    void showFetched(QLabel* target, const std::string& file, bool arrived);
    // After a download that failed: no percentage or completion stays shown.
    void clearDownloadCaption();
    // Runs a layout that leaves the description's caret and scroll where they were.
    void keepingDescriptionPlace(const std::function<void()>& layOut);
    void showStatus(const std::string& text);
    void readError(const std::string& file, const std::string& why);
    bool bareOrRefuse(const std::string& name);
    std::string chooseMapFile(bool save, const std::string& initial);
    std::string choosePicture();  // empty when cancelled
    std::string fileNameOf(const std::string& path) const;
    // A chosen file's name as a link; empty, after telling the user, when a
    // map file cannot hold it.
    std::string linkName(const std::string& chosen);
    void emptyMap();

    // Takes a label's picture away; the map and the key shrink to nothing.
    void clearPicture(QLabel* target);
    void clearInset();
    // Sizes the canvas to the picture and every point.
    void fitCanvas();

    // What the scroll box scrolls: the map picture at its origin with the
    // point shapes over it, as large as both together.
    QWidget* canvas_ = nullptr;
    bool paintHooked_ = false;
    // The key press seen last, to count a key once on its way up to the window.
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
    bool lastKeySwallowed_ = false;
    QPixmap insetPicture_;  // the inset at its own size
    QPixmap builtInKey_;
    friend void ShowMapStatus(const std::string& text, int mode);
};

extern Trunescapemap* runescapemap;

}  // namespace tomevault
