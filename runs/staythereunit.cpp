/*
 * Builds the StayThere set-up dialog at fixed positions and animates a demo of the search pattern
 * on a white square laid over the demo picture. The range box sizes and centres the square, the
 * turbo box caps the spacing and forces the spiral pattern, and the advanced box enables the
 * failure controls. A demo builds its whole probe path first and marks the centre green. A timer
 * then draws one black dot per tick for each point of the path on the spacing grid, until the path
 * runs out or a range change stops it.
 */
#include "runs/staythereunit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "engine/staythere.h"
#include "services/helpfiles.h"

namespace {

// The alpha is fully opaque, matching what an RGB32 image stores.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = 0xFF00FF00;

// The template returns the widget's own type, so callers keep their concrete pointer.
template <class Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QSpinBox* spinedit(QWidget* parent, const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

// ---- the search square ----

TRangeShape::TRangeShape(QWidget* parent) : QWidget(parent) { fillwhite(); }

void TRangeShape::fillwhite() {
    // The image is at least 1 by 1, so a zero-sized widget still gets a valid image. Refilling
    // also wipes any demo dots.
    canvas = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    canvas.fill(kWhite);
    update();
}

void TRangeShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas);
}

// Any resize refills the canvas, so a range change clears the drawing.
void TRangeShape::resizeEvent(QResizeEvent*) { fillwhite(); }

// ---- the form ----

TStaytheresetup::TStaytheresetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle("StayThere Setup and Controls");
    setFixedSize(356, 400);

    staytherecheck = placed(new QCheckBox("Use StayThere~", this), "staytherecheck", 12, 10, 290, 22);
    staytherecheck->setChecked(true);
    staythereadvanced = placed(new QCheckBox("Use StayThere+", this), "staythereadvanced", 12, 36, 290, 22);
    staythereadvanced->setChecked(true);
    faillabel1 = placed(new QLabel("StayThere+ faliure after", this), "faillabel1", 32, 62, 150, 24);
    failmax = spinedit(this, "failmax", 1, 10, 3);
    failmax->setGeometry(184, 62, 52, 24);
    faillabel2 = placed(new QLabel("fails.", this), "faillabel2", 242, 62, 60, 24);
    turbomode = placed(new QCheckBox("Turbo Mode (Faster and still accurate!)", this), "turbomode", 32, 90, 280, 22);

    patterngroup = placed(new QGroupBox("Search Pattern", this), "patterngroup", 8, 122, 340, 226);
    auto* hint = new QLabel("The white square is the area searched around the cursor.", patterngroup);
    hint->setWordWrap(true);
    // Its lines stand right above the picture, whose place the range shape follows.
    const int hintHeight = std::min(hint->heightForWidth(324), 32);
    hint->setGeometry(8, 48 - hintHeight, 324, hintHeight);
    Image1 = placed(new QLabel(patterngroup), "Image1", 8, 48, 133, 161);
    // The demo picture is a JPEG the form carries.
    Image1->setPixmap(QPixmap(":/other/staythere.jpg"));
    // This is a 1 by 1 placeholder. staythererangeChange at the end of the constructor gives the
    // square its real geometry.
    rangeshape = placed(new TRangeShape(patterngroup), "rangeshape", 0, 0, 1, 1);

    spiralcheck = placed(new QRadioButton("Spiral", patterngroup), "spiralcheck", 150, 48, 140, 22);
    spiralcheck->setChecked(true);
    topleftcheck = placed(new QRadioButton("Top left to bottom right", patterngroup), "topleftcheck", 150, 70, 186, 22);
    placed(new QLabel("StayThere Range:", patterngroup), "rangelabel", 150, 100, 140, 20);
    staythererange = spinedit(patterngroup, "staythererange", 10, 100, 40);
    staythererange->setGeometry(150, 120, 60, 24);
    placed(new QLabel("Spacing:", patterngroup), "spacinglabel", 150, 150, 140, 20);
    spacing = spinedit(patterngroup, "spacing", 1, 10, 3);
    spacing->setGeometry(150, 170, 60, 24);
    demo1 = placed(new QPushButton("Demo", patterngroup), "demo1", 252, 186, 80, 28);

    Button2 = placed(new QPushButton("Help", this), "Button2", 184, 360, 76, 30);
    Button1 = placed(new QPushButton("Ok", this), "Button1", 268, 360, 76, 30);

    demotimer_ = new QTimer(this);
    demotimer_->setInterval(kDemoDot_ms);
    connect(demotimer_, &QTimer::timeout, this, [this] { demostep(); });

    // A box set from code runs its handler as a click would.
    connect(staythererange, &QSpinBox::textChanged, this, [this] { staythererangeChange(); });
    connect(staythereadvanced, &QCheckBox::toggled, this, [this] { staythereadvancedClick(); });
    connect(turbomode, &QCheckBox::toggled, this, [this] { turbomodeClick(); });
    connect(demo1, &QPushButton::clicked, this, [this] { demo1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // F1 opens the StayThere help page, as the Help button does.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { Button2Click(); });

    // With the default range 40, the square is placed at (52, 110), 40 by 40.
    staythererangeChange();
}

void TStaytheresetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show places the square again, which also stops any running demo.
    FormShow();
}

void TStaytheresetup::FormShow() { staythererangeChange(); }

void TStaytheresetup::staythererangeChange() {
    const QString text = staythererange->cleanText();
    // An empty or non-numeric text, as while the user is typing, leaves the square where it is.
    if (text.isEmpty()) return;
    bool number = false;
    const int typed = text.toInt(&number);
    if (!number) return;
    // A typed value outside the field's range counts as its nearest end.
    const int side = std::clamp(typed, staythererange->minimum(), staythererange->maximum());
    // The demo stops first, because the resize below refills the canvas it draws on.
    demotimer_->stop();
    rangeshape->setGeometry(kShapeCentreX - side / 2, kShapeCentreY - side / 2, side, side);
    // The square is raised above the picture, which was created earlier and would otherwise cover
    // it.
    rangeshape->raise();
    rangeshapePaint();
}

void TStaytheresetup::rangeshapePaint() { rangeshape->fillwhite(); }

void TStaytheresetup::staythereadvancedClick() {
    const bool on = staythereadvanced->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{failmax, faillabel1, faillabel2, turbomode}) w->setEnabled(on);
}

void TStaytheresetup::turbomodeClick() {
    const bool turbo = turbomode->isChecked();
    spiralcheck->setEnabled(!turbo);
    topleftcheck->setEnabled(!turbo);
    // Both radios may end up unchecked: they are exclusive only while the user picks.
    spiralcheck->setAutoExclusive(false);
    topleftcheck->setAutoExclusive(false);
    // The spiral is checked exactly when turbo is on, so turning turbo off leaves neither radio
    // checked.
    spiralcheck->setChecked(turbo);
    if (turbo) {
        // Turbo caps spacing at 3. Leaving turbo restores a maximum of 10 and resets spacing to 3.
        if (spacing->value() > 3) spacing->setValue(3);
        spacing->setMaximum(3);
        topleftcheck->setChecked(false);
    } else {
        spacing->setMaximum(10);
        spacing->setValue(3);
    }
    spiralcheck->setAutoExclusive(true);
    topleftcheck->setAutoExclusive(true);
}

void TStaytheresetup::demo1Click() {
    const int side = rangeshape->width();
    startdemo(spiralcheck->isChecked() ? spiralpath(side) : topleftpath(side));
}

void TStaytheresetup::Button2Click() { helpfiles::showTopic("StayThere~"); }

void TStaytheresetup::Button1Click() {
    bool number = false;
    failmax->cleanText().toInt(&number);
    // A failure count that does not parse as a number is set to 2 before the form closes.
    if (!number) failmax->setValue(2);
    close();
}

std::vector<platform::Point> TStaytheresetup::spiralpath(int side) {
    // For example, side 40 puts the centre at (20, 20).
    const platform::Point centre{side / 2, side / 2};
    std::vector<platform::Point> path{centre};
    staythere::walkspiral(
        centre,
        [&](int x, int y) {
            // Each point the spiral visits is recorded, and false is returned for every one.
            path.push_back({x, y});
            return false;
        },
        [&](int, int x, int) { return x >= side; });
    return path;
}

std::vector<platform::Point> TStaytheresetup::topleftpath(int side) {
    const platform::Point centre{side / 2, side / 2};
    std::vector<platform::Point> path{centre};
    // Both loops include `side`, so the grid is side + 1 points on each edge. The centre is
    // skipped here because it is already first.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            if (x != centre.x || y != centre.y) path.push_back({x, y});
    return path;
}

void TStaytheresetup::spiraldemo() { startdemo(spiralpath(rangeshape->width())); }
void TStaytheresetup::topleftdemo() { startdemo(topleftpath(rangeshape->width())); }

bool TStaytheresetup::demorunning() const { return demotimer_->isActive(); }

void TStaytheresetup::startdemo(std::vector<platform::Point> path) {
    rangeshape->fillwhite();
    const platform::Point centre = path.front();
    // Paths reach x or y equal to `side`, one past the canvas, so each point is checked before it
    // is set.
    if (rangeshape->canvas.valid(centre.x, centre.y)) rangeshape->canvas.setPixel(centre.x, centre.y, kGreen);
    rangeshape->update();
    demopath_ = std::move(path);
    // Index 0 is the centre, which is already drawn.
    demonext_ = 1;
    demospacing_ = staythere::gridstep(spacing->value());
    // One black dot every few milliseconds, on a timer: the window stays alive meanwhile.
    demotimer_->start();
}

void TStaytheresetup::demostep() {
    while (demonext_ < demopath_.size()) {
        const platform::Point p = demopath_[demonext_++];
        // Off-grid points are skipped within one tick, so each tick handles exactly one on-grid
        // point.
        if (!staythere::ongrid(p.x, demospacing_) || !staythere::ongrid(p.y, demospacing_)) continue;
        // An on-grid point outside the canvas still uses up a tick, without drawing anything.
        if (rangeshape->canvas.valid(p.x, p.y)) rangeshape->canvas.setPixel(p.x, p.y, kBlack);
        rangeshape->update();
        return;
    }
    // The timer stops once the path runs out, after which demorunning returns false.
    demotimer_->stop();
}
