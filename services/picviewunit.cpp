/*
 * Shows the screenshot tool's current shot in a label inside a fixed-size dialog, with an optional
 * caption drawn in red on a white box near the bottom. Typing in the caption edit or ticking the
 * check box calls thecaptionChange, which copies the shot, hands it to addcaption and puts the
 * result in the label. addcaption gets its font size and position from placecaption, which builds
 * fonts with captionfont. Showing or resizing the dialog goes through FormResize, which refits the
 * edit and redraws the picture. The timer closes the dialog on its first tick after it is enabled.
 */
#include "services/picviewunit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "services/screenshotunit.h"

namespace {

// The fitting loop in placecaption starts here and steps down one point at a time, building a new
// font and measuring the text again at each step.
constexpr int kCaptionStartSize_pt = 14;
constexpr int kCaptionBottomGap_px = 4;
constexpr int kEditRightGap_px = 8;
constexpr int kPictureBelowEdit_px = 4;
// Wide enough for the caption controls when the shot is narrower.
constexpr int kMinimumCaptionWidth_px = 320;
const QColor kCaptionColour(255, 0, 0);
const QColor kCaptionBox(255, 255, 255);

}  // namespace

// Only the pixel size depends on the argument, so placecaption and addcaption get the same
// measurements for the same point size. For example, 14 points gives (1344 + 36) / 72 = 19 pixels,
// and 0 or fewer points still gives 1 pixel.
QFont captionfont(int pointSize) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Points at 96 pixels per inch, rounded to the nearest pixel (halves up).
    font.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));
    return font;
}

CaptionPlacement placecaption(const QString& text, QSize picture) {
    CaptionPlacement place;
    int size = kCaptionStartSize_pt;
    QFontMetrics metrics(captionfont(size));
    // The loop stops at 1 point even if the text is still wider than the picture, so x can then
    // come out negative.
    while (metrics.horizontalAdvance(text) > picture.width() && size > 1) {
        --size;
        metrics = QFontMetrics(captionfont(size));
    }
    place.pointSize = size;
    // The metrics object does not hold the font's pixel size, so a new font is built to read it.
    place.pixelSize = captionfont(size).pixelSize();
    place.textWidth = metrics.horizontalAdvance(text);
    place.textHeight = metrics.height();
    // Halves go to the even neighbour.
    place.x = static_cast<int>(std::nearbyint(picture.width() / 2.0 - place.textWidth / 2.0));
    // y is the top of the text box, not the baseline.
    place.y = picture.height() - place.textHeight - kCaptionBottomGap_px;
    return place;
}

Tpicview::Tpicview(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Screenshot");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    whitebackground(this);

    shouldadd = new QCheckBox("Add caption:", this);
    shouldadd->setObjectName("shouldadd");
    shouldadd->setGeometry(8, 8, 96, 20);
    thecaption = new QLineEdit("Enter Caption Here", this);
    thecaption->setObjectName("thecaption");
    thecaption->setGeometry(108, 6, 200, 24);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 34, 0, 0);

    // The handler disables the timer before closing, so each enabling closes the dialog once, one
    // second later.
    Timer1.setInterval(1000);
    Timer1.setEnabled(false);
    Timer1.setOnTimer([this] { Timer1Timer(); });

    // Both controls lead to the same rebuild, so unticking the box shows the shot without a
    // caption again.
    connect(thecaption, &QLineEdit::textChanged, this, [this] { thecaptionChange(); });
    connect(shouldadd, &QCheckBox::toggled, this, [this] { thecaptionChange(); });
    // Sizes the window before it is first shown, using whatever shot exists at that moment.
    layoutpicture();
}

void Tpicview::addcaption(QImage& canvas) {
    const QString text = thecaption->text();
    const CaptionPlacement place = placecaption(text, picture.size());
    const QFont font = captionfont(place.pointSize);
    QPainter painter(&canvas);
    painter.setFont(font);
    // Drawn opaque: the text stands on a white box.
    painter.fillRect(place.x, place.y, place.textWidth, place.textHeight, kCaptionBox);
    painter.setPen(kCaptionColour);
    // drawText places text by its baseline, so adding the ascent lines the text's top up with
    // place.y.
    painter.drawText(place.x, place.y + QFontMetrics(font).ascent(), text);
}

void Tpicview::thecaptionChange() {
    // A fresh copy is taken every time so an earlier caption is never drawn over; without a
    // screenshot form the picture is null and the label is left empty.
    picture = screenshotform != nullptr ? screenshotform->Image1.copy() : QImage();
    if (shouldadd->isChecked() && !picture.isNull()) addcaption(picture);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
}

void Tpicview::layoutpicture() {
    const bool captioning = !thecaption->isHidden();
    const QSize shot = screenshotform != nullptr ? screenshotform->Image1.size() : QSize();
    // With the edit at y 6 and 24 pixels high, the picture starts at 6 + 24 + 4 = 34, the same top
    // the constructor gives it.
    const int top = captioning ? thecaption->y() + thecaption->height() + kPictureBelowEdit_px : 0;
    Image1->move(0, top);
    // While the caption controls show, the window is at least 320 pixels wide; the height is at
    // least 1 even for an empty shot.
    const int width = std::max(shot.width(), captioning ? kMinimumCaptionWidth_px : 1);
    setFixedSize(width, std::max(1, top + shot.height()));
}

void Tpicview::FormResize() {
    // Stretches the edit to the window's right edge, less an 8-pixel gap.
    thecaption->resize(frameGeometry().width() - thecaption->x() - kEditRightGap_px, thecaption->height());
    if (!thecaption->isHidden())
        Image1->move(Image1->x(), thecaption->y() + thecaption->height() + kPictureBelowEdit_px);
    thecaptionChange();
}

void Tpicview::Timer1Timer() {
    Timer1.setEnabled(false);
    close();
}

// Any change of size goes through FormResize, so the edit and the picture follow the new width.
void Tpicview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void Tpicview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormResize();
}
