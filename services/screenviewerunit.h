// The screenshot viewer: the saved shots of the screenshot folder side by
// side in one scrollable row, full size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

// The hidden file list: a folder and the names of its "*.jpg" and "*.bmp"
// files (extensions in any case), sorted by name without regard to case.
struct TShotFileList {
    QString Directory;
    QStringList Items;
    // Points the list at a folder and reads its names, once.
    void setDirectory(const QString& folder);
};

struct LoadedPicture {
    QImage image;
    QString error;  // empty when the picture was read
};

// Reads a shot the way the viewer shows it: the extension decides the type
// (JPEG or bitmap), and only a regular file is opened.
LoadedPicture loadshotfile(const QString& path);
// The same for a file's bytes already read; path names the file in a message
// and its extension decides the type. A picture larger than the program reads
// (screen/pictures.h) is refused unread.
LoadedPicture decodeshot(const QByteArray& bytes, const QString& path);

class Tscreenviewer : public QWidget {
    Q_OBJECT
public:
    explicit Tscreenviewer(QWidget* parent = nullptr);
    ~Tscreenviewer() override;

    // Rebuilds the row of pictures from the file list. A file that cannot be
    // read ends the row there, with a message; the pictures before it stay.
    void loadpictures();
    void Button1Click() { loadpictures(); }  // "Refresh"
    void Button2Click();                     // "Open folder"
    void freethumbnails();

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QScrollArea* scroll = nullptr;
    TShotFileList files;
    // The picture controls of the row, left to right.
    std::vector<QLabel*> thumbnails;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* strip_ = nullptr;
    // Set by each showing: the first paint afterwards loads the pictures, so
    // the empty window comes up before any picture is read.
    bool loadOnPaint_ = false;
};

// The latest viewer; each opening makes a new one, which frees itself when closed.
inline Tscreenviewer* screenviewer = nullptr;
