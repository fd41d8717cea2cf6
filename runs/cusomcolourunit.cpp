/*
 * Runs the custom colour dialog. Start begins a once-a-second capture of the game view, placed
 * through the applet locator, into a clean picture, and the overlay widget shows a copy in which
 * every pixel of the colour under the mouse is painted red. A left click on the overlay takes the
 * colour from the clean copy as the selection. Closing by Ok, Cancel, the window or Escape stores
 * the selection in colourtest.grabbedcolour, and showcustomcolourform runs the dialog modally,
 * publishing it in customcolourform only while it is open.
 */
#include "runs/cusomcolourunit.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "platform/qt/placement.h"
#include "screen/pictures.h"
#include "screen/searchimage.h"
#include "services/helpfiles.h"

namespace {

// The view's rows plus room below them for the buttons and the colour panel, which reach down to
// row 410.
constexpr int kClientHeight = 417;
constexpr int kTick_ms = 1000;

QString hex6(platform::Colour colour) {
    // Keeps the low 24 bits and pads them to six upper-case hex digits, so a colour of 255 reads
    // "0000FF".
    return QString("%1").arg(colour & 0x00FFFFFFu, 6, 16, QChar('0')).toUpper();
}

}  // namespace

// Mouse tracking makes move events arrive without a button held, which the hover highlight needs.
TColourPicture::TColourPicture(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TColourPicture::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, screen::imageOfFrame(picture)); }

void TColourPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y());
}

void TColourPicture::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button selects, and on release rather than on press.
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    emit clicked(p.x(), p.y());
}

Tcustomcolourform::Tcustomcolourform(QWidget* parent) : QDialog(parent) {
    // Positioning from here keeps the main window hidden: the form shows it itself.
    setProperty(kShowsMainWindowItself, true);
    setObjectName("customcolourform");
    setWindowTitle("Custom Colour Selection");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kViewWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    overlay = new TColourPicture(this);
    overlay->setObjectName("overlay");
    overlay->setGeometry(0, 0, kViewWidth, kViewHeight);
    auto button = [this](const char* name, const char* caption, int left, int top, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(left, top, width, 26);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", "Start Capturing RS Screen", 6, 352, 180);
    Button2 = button("Button2", "Stop Capturing RS Screen", 6, 384, 180);
    btnPosition = button("btnPosition", "Position RS Screen", 192, 384, 128);
    btnPosition->hide();
    selectedcolour = new QWidget(this);
    selectedcolour->setObjectName("selectedcolour");
    selectedcolour->setGeometry(196, 348, 33, 33);
    selectedcolour->setAutoFillBackground(true);
    cptColour = new QLabel("Selected Colour: (FFFFFF)", this);
    cptColour->setObjectName("cptColour");
    cptColour->setGeometry(238, 356, 268, 18);
    helpbutton = button("helpbutton", "Help", 326, 384, 56);
    cancelbutton = button("cancelbutton", "Cancel", 388, 384, 58);
    btnOkay = button("btnOkay", "Ok", 450, 384, 56);
    setselected(0);

    Timer1.setInterval(kTick_ms);
    Timer1.setOnTimer([this] { Timer1Timer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnPosition, &QPushButton::clicked, this, [this] { btnPositionClick(); });
    connect(helpbutton, &QPushButton::clicked, this, [this] { helpbuttonClick(); });
    connect(cancelbutton, &QPushButton::clicked, this, [this] { cancelbuttonClick(); });
    connect(btnOkay, &QPushButton::clicked, this, [this] { btnOkayClick(); });
    connect(overlay, &TColourPicture::moved, this, [this](int x, int y) { overlayMouseMove(x, y); });
    connect(overlay, &TColourPicture::clicked, this, [this](int x, int y) { overlayClick(x, y); });

    platform::centreOnScreen(this);
}

// The timer is stopped before the form's members are destroyed, so no further tick reaches
// Timer1Timer.
Tcustomcolourform::~Tcustomcolourform() { Timer1.setEnabled(false); }

void Tcustomcolourform::setselected(platform::Colour colour) {
    // The top byte is dropped so that selections compare and print as plain 24-bit colours.
    selected_ = colour & 0x00FFFFFFu;
    QPalette p = selectedcolour->palette();
    p.setColor(QPalette::Window,
               QColor(platform::redOf(selected_), platform::greenOf(selected_), platform::blueOf(selected_)));
    selectedcolour->setPalette(p);
}

void Tcustomcolourform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, come from the window system and skip
    // FormShow, so they neither rebuild the pictures nor reset the flags.
    if (!event->spontaneous()) FormShow();
}

void Tcustomcolourform::FormShow() {
    setupbitmap(image, kViewWidth, kViewHeight);
    setupbitmap(overlay->picture, kViewWidth, kViewHeight);
    overlay->update();
    // Cleared so that the next close or done() stores the colour again.
    closed_ = false;
    // The locator may use, and announce, its corner pictures again.
    altposlogged = false;
}

void Tcustomcolourform::Button1Click() {
    movehooked_ = true;
    Timer1.setEnabled(true);
    // Called directly so the first capture appears at once instead of a second later.
    Timer1Timer();
}

void Tcustomcolourform::Timer1Timer() {
    // tickhooked_ is cleared for the whole body and set back at the end, so a tick arriving while
    // an earlier one is still running returns at once.
    if (!tickhooked_) return;
    tickhooked_ = false;
    platform::Point p{0, 0};
    // When altposlogged is set, the locator is skipped, p stays {0, 0}, and the branch below shows
    // the position button.
    if (!altposlogged) findapplet(p);
    // A zero in either coordinate counts as not found; gamex and gamey then keep their last
    // values, so the capture comes from the last known place.
    if (p.x == 0 || p.y == 0) {
        btnPosition->show();
    } else {
        gamex = p.x;
        gamey = p.y;
    }
    capturerect(image, {gamex, gamey, gamex + kViewWidth, gamey + kViewHeight});
    // The overlay gets a fresh copy of the clean capture, replacing any highlight painted on the
    // previous one.
    overlay->picture = image;
    overlay->repaint();
    tickhooked_ = true;
}

void Tcustomcolourform::Button2Click() { Timer1.setEnabled(false); }

void Tcustomcolourform::overlayMouseMove(int x, int y) {
    // movehooked_ stays false until Start is first pressed, so hovering does nothing before any
    // capture; it is also cleared while the highlight is being painted.
    if (!movehooked_) return;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    movehooked_ = false;
    const platform::Colour colour = image.at(x, y) & 0x00FFFFFFu;
    // Only a change of colour repaints: the overlay is rebuilt from the clean image, and every
    // pixel whose low 24 bits equal the pointed colour becomes kHighlight, so moving within one
    // colour region does no work.
    if (colour != customcolourhighlighted) {
        customcolourhighlighted = colour;
        overlay->picture = image;
        for (platform::Colour& pixel : overlay->picture.pixels)
            if ((pixel & 0x00FFFFFFu) == colour) pixel = kHighlight;
        overlay->repaint();
    }
    movehooked_ = true;
}

void Tcustomcolourform::overlayClick(int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    // Read from the clean image, so a click on a highlighted pixel gives its real colour, not
    // kHighlight.
    setselected(image.at(x, y));
    // The colour reference's own byte order: blue first.
    cptColour->setText("Selected Colour: (" + hex6(selected_) + ")");
}

void Tcustomcolourform::btnPositionClick() {
    overlay->hide();
    repaint();
    // Without the main form nothing is positioned; the overlay is still hidden and shown again.
    if (Rune != nullptr) Rune->positionbuttonClick(this);
    overlay->show();
}

void Tcustomcolourform::helpbuttonClick() { helpfiles::showTopic("Advanced_Settings"); }

// close() goes through closeEvent and FormClose, so Cancel stores the selected colour as well.
void Tcustomcolourform::cancelbuttonClick() { close(); }

void Tcustomcolourform::btnOkayClick() {
    // close() stores the same value again through FormClose.
    colourtest.grabbedcolour = selected_;
    close();
}

void Tcustomcolourform::FormClose() {
    Timer1.setEnabled(false);
    colourtest.grabbedcolour = selected_;
}

void Tcustomcolourform::closeEvent(QCloseEvent* event) {
    FormClose();
    // Set before QDialog::closeEvent, which can reach done() through reject() for a visible
    // dialog, so that FormClose runs only once per close.
    closed_ = true;
    QDialog::closeEvent(event);
}

void Tcustomcolourform::done(int result) {
    // Escape closes without a close event; every way of closing stores the colour.
    if (!closed_) FormClose();
    QDialog::done(result);
}

void showcustomcolourform(QWidget* owner) {
    // The form lives on this stack frame: exec() blocks until it closes, and the global is cleared
    // before the form is destroyed on return.
    Tcustomcolourform form(owner);
    customcolourform = &form;
    form.exec();
    customcolourform = nullptr;
}
