// The screenshot preview: replays a fresh shot for a few seconds, or, for a
// captioned shot, lets the user type the caption and see it drawn.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include "platform/timer.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// Where and at which size a caption is drawn on a picture.
struct CaptionPlacement {
    int pixelSize = 0;  // the font's height in pixels
    int pointSize = 0;  // the size the fitting loop settled on
    int x = 0;          // top-left corner of the text
    int y = 0;
    int textWidth = 0;
    int textHeight = 0;
};

// The caption's font at a size in points (at 96 pixels per inch).
QFont captionfont(int pointSize);

// Fits the text to the picture width: from 14 points down while it is wider
// than the picture, never below 1 point; centred, 4 pixels above the bottom.
CaptionPlacement placecaption(const QString& text, QSize picture);

class Tpicview : public QDialog {
    Q_OBJECT
public:
    explicit Tpicview(QWidget* parent = nullptr);

    // Draws the caption text onto the canvas, fitted to and measured against
    // the preview picture's size (always the size of the shot it shows).
    void addcaption(QImage& canvas);
    // The preview picture from the tool bar's current shot, captioned when
    // "Add caption:" is checked.
    void thecaptionChange();
    void FormResize();
    void Timer1Timer();
    void closebtnClick() { close(); }

    // Puts the picture and the window in the places the caption controls ask
    // for: below them when they show, at the top-left corner otherwise.
    void layoutpicture();

    QCheckBox* shouldadd = nullptr;
    QLineEdit* thecaption = nullptr;
    QLabel* Image1 = nullptr;
    // The picture Image1 shows.
    QImage picture;
    platform::EngineTimer Timer1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

inline Tpicview* picview = nullptr;
