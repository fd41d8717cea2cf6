// Choosing an enemy's colour by pointing at it in a live picture of the game
// view. While the mouse moves, the pixels sharing the pointed colour turn red
// so the user sees what would match; a click keeps that colour in
// colourtest.grabbedcolour for the fighting options.
#pragma once

#include <QDialog>

#include "platform/timer.h"
#include "platform/types.h"
#include "screen/picture.h"

class QLabel;
class QPushButton;

// The picture the form shows; it reports moves and clicks in its own pixels.
class TColourPicture : public QWidget {
    Q_OBJECT
public:
    explicit TColourPicture(QWidget* parent = nullptr);
    Picture picture;

signals:
    void moved(int x, int y);
    void clicked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The colour last highlighted: black at program start, kept from one
// opening of the form to the next.
inline platform::Colour customcolourhighlighted = 0;

class Tcustomcolourform : public QDialog {
    Q_OBJECT
public:
    explicit Tcustomcolourform(QWidget* parent = nullptr);
    ~Tcustomcolourform() override;

    static constexpr int kViewWidth = 512;
    static constexpr int kViewHeight = 344;
    static constexpr platform::Colour kHighlight = platform::rgb(255, 0, 0);

    // ---- event handlers ----
    void FormShow();
    void Button1Click();  // start capturing
    void Timer1Timer();
    void Button2Click();  // stop capturing
    void overlayMouseMove(int x, int y);
    void overlayClick(int x, int y);
    void btnPositionClick();
    void FormClose();
    void helpbuttonClick();
    void cancelbuttonClick();
    void btnOkayClick();

    // The colour of the panel `selectedcolour`.
    platform::Colour selected() const { return selected_; }

    // ---- controls ----
    Picture image;  // the clean capture (never shown)
    TColourPicture* overlay = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnPosition = nullptr;
    QWidget* selectedcolour = nullptr;
    QLabel* cptColour = nullptr;
    QPushButton* helpbutton = nullptr;
    QPushButton* cancelbutton = nullptr;
    QPushButton* btnOkay = nullptr;
    platform::EngineTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void setselected(platform::Colour colour);

    platform::Colour selected_ = 0;
    bool tickhooked_ = true;
    bool movehooked_ = false;  // hooked by the first Start; stays hooked
    bool closed_ = false;
};

// The form being shown, while its opener shows it.
inline Tcustomcolourform* customcolourform = nullptr;

// Creates the form owned by owner, shows it modally and frees it (the
// fighting options' "Grab colour").
void showcustomcolourform(QWidget* owner);
