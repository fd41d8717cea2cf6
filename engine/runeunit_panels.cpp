// The option panels of the first tab follow the selected mode; the boxes
// below the tabs stack under each other; the small captions of the sliders.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "engine/runeunit.h"

namespace {
// Tests only the widget's own hide flag, so a panel counts as shown even while its tab or the
// window is hidden; stackboxes depends on that.
bool shown(const QWidget* w) { return !w->isHidden(); }
// Moves the widget vertically only; its x stays where it was.
void placebelow(QWidget* w, int top) { w->move(w->x(), top); }
int bottomof(const QWidget* w) { return w->y() + w->height(); }
}  // namespace

// Shows each mode's panels only on the first tab and only for their mode, then restacks the boxes
// below the tabs and refits the window to them.
void TRune::ChoiceBoxChange() {
    const int m = ChoiceBox->currentIndex();
    if (m < 0) return;  // no mode chosen: nothing changes
    // Away from the first tab, the four boxes placed below the tabs are hidden whatever the mode;
    // the mode panels themselves keep their state.
    if (PageControl1->currentIndex() != 0) {
        autocustompanel->hide();
        rockpickpanel->hide();
        Logwin->hide();
        autotrainextra->hide();
    } else {
        // AutoFish reuses the rock panel but hides its rock count, click count and am1 to am4
        // controls.
        rockpickpanel->setVisible(m == mode::Rockpick || m == mode::AutoFish);
        for (QWidget* w : {static_cast<QWidget*>(numofrocks), static_cast<QWidget*>(clicktimes),
                           static_cast<QWidget*>(am1), static_cast<QWidget*>(am2), static_cast<QWidget*>(am3),
                           static_cast<QWidget*>(am4)})
            w->setVisible(m != mode::AutoFish);
        pnlSmelt->setVisible(m == mode::AutoSmelt);
        autocustompanel->setVisible(m == mode::AutoCustom);
        AutoTrainpanel->setVisible(m == mode::AutoTrain);
        autotrainextra->setVisible(m == mode::AutoTrain);
        AutoFishpanel->setVisible(m == mode::AutoFish);
        BoneCollectorpanel->setVisible(m == mode::BoneCollector);
        woodcutpanel->setVisible(m == mode::AutoWoodCut);
        // The speed panel shows for every mode not listed here, for example Rockpick or AutoClick.
        SpeedPanel->setVisible(m != mode::AutoSmelt && m != mode::AutoFish && m != mode::AutoTrain &&
                               m != mode::BoneCollector && m != mode::AutoWoodCut);
        // The log shows only when the link is set and returns true.
        Logwin->setVisible(links.showlog && links.showlog());
    }
    stackboxes();
}

// Logwin starts directly under the tab widget and is pushed down under each extra box that is
// shown. For example, with the tabs ending at 300 and a shown autotrainextra 50 high,
// autotrainextra goes to 300 and Logwin to 350. autocustompanel keeps its own top; rockpickpanel
// is moved to the tabs only when autocustompanel is hidden.
void TRune::stackboxes() {
    // Stack the boxes under the page control.
    const int below = bottomof(PageControl1);
    placebelow(Logwin, below);
    if (shown(autotrainextra)) {
        placebelow(autotrainextra, below);
        placebelow(Logwin, bottomof(autotrainextra));
    }
    if (shown(autocustompanel)) {
        placebelow(Logwin, bottomof(autocustompanel));
    } else if (shown(rockpickpanel)) {
        placebelow(rockpickpanel, below);
        placebelow(Logwin, bottomof(rockpickpanel));
    }
    // The window size follows the new positions, so this must come after every move.
    fitToControls();
}

void TRune::PageControl1Change() {
    // Until the flag is set, tab changes do not touch the panels.
    if (pagechangebound_) ChoiceBoxChange();
}

// Sizes the window to the furthest right and bottom edges of the visible direct children of the
// central widget. Nested widgets and hidden ones do not count, and with no visible child the size
// is zero. The menu bar's height is added only while it shows; a fixed size keeps the user from
// resizing.
void TRune::fitToControls() {
    QWidget* client = centralWidget();
    int right = 0;
    int bottom = 0;
    for (QObject* child : client->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w->isHidden()) continue;
        right = std::max(right, w->x() + w->width());
        bottom = std::max(bottom, w->y() + w->height());
    }
    client->setFixedSize(right, bottom);
    const int menu = menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height();
    setFixedSize(right, bottom + menu);
}

void TRune::invfullbarChange() {
    invfullcheck->setText(QString("Check if inventory is full every %1 clicks.").arg(invfullbar->value()));
}

void TRune::invfullcheckClick() {
    // With the bank run on the inventory is always checked.
    if (links.usebankrun && links.usebankrun() && !invfullcheck->isChecked()) invfullcheck->setChecked(true);
}

void TRune::Button13Click() {
    if (links.showstats) links.showstats();
}

void TRune::screenshotmodeClick() {
    // When images are cropped, the game view is located first, while the main window still shows.
    if (cropimages->isChecked()) positionbuttonClick(this);
    hide();
    if (links.showscreenshotform) links.showscreenshotform();
}

void TRune::Button12Click() {
    if (links.showscreenviewer) links.showscreenviewer();
}

// Slider positions -2, -1 and 0 stand for sub-second delays; from 1 on, the position is whole
// seconds, so 3 gives 3.0.
double delaypositionsecs(int position) {
    switch (position) {
        case -2: return 0.0;
        case -1: return 0.1;
        case 0: return 0.5;
        default: return static_cast<double>(position);
    }
}

// Matches delaypositionsecs, for example -1 gives "100msec" and 5 gives "5s".
std::string delaypositiontext(int position) {
    switch (position) {
        case -2: return "0s";
        case -1: return "100msec";
        case 0: return "500msec";
        default: return std::to_string(position) + "s";
    }
}

// Both delay sliders share the same position scale.
double TRune::repeatdelaysecs() const { return delaypositionsecs(delay->value()); }
double TRune::fishdelaysecs() const { return delaypositionsecs(fishdelay->value()); }

void TRune::speedChange() { actioncaption->setText(QString("Action Speed (%1):").arg(speed->value())); }

void TRune::delayChange() {
    delaycaption->setText(QString::fromStdString("Repeat delay (" + delaypositiontext(delay->value()) + "):"));
}

void TRune::fishdelayChange() {
    fishcaption->setText(QString::fromStdString("Repeat delay (" + delaypositiontext(fishdelay->value()) + "):"));
}
