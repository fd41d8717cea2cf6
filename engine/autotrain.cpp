// The fighting mode's options on the main window: the fighting style, the
// custom search area, how to attack and which enemy, and the colour
// spec each enemy's probing uses.
#include "engine/autotrain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"

// Linear scan of kEnemyColours for the first entry with that index; kTreeIndex (-10) is found like
// any other, and an index such as 9 gives null.
const TEnemyColour* findenemycolour(int index) {
    for (const TEnemyColour& enemy : kEnemyColours)
        if (enemy.index == index) return &enemy;
    return nullptr;
}

// Turns an autoattacktype index into a colour spec for the probe search. With advancedauto
// unchecked, or with an unknown index, every point is probed; a custom colour takes precedence
// over the enemy list.
int TRune::indextocolour(int index) {
    if (!advancedauto->isChecked()) return kProbeEverything;
    // Clearing the high byte makes mode 0, so the grabbed colour must match a pixel exactly.
    if (assaultcustomcolour->isChecked()) return static_cast<int>(colourtest.grabbedcolour & 0x00FFFFFFu);
    const TEnemyColour* enemy = findenemycolour(index);
    if (enemy == nullptr) return kProbeEverything;
    // Mode 3 reads colourtest when pixels are tested, so the window is written here first. For
    // example, Scorpion (1) sets hue 26, tolerance 1 and lightness 57, and returns 0x03000000.
    if (enemy->hue) {
        colourtest.huevalue = enemy->huevalue;
        colourtest.huetolerance = enemy->huetolerance;
        colourtest.minlightness = enemy->minlightness;
        return kHueWindow;
    }
    return static_cast<int>(enemy->colour);
}

void TRune::controlledClick() {
    // The fighting step selects the new style at its next step during a fight.
    fighting = false;
}

void TRune::autotrainareabtnClick() {
    positionbuttonClick(positionbutton);
    QDialog* area = links.trainareawindow ? links.trainareawindow() : nullptr;
    if (area == nullptr) return;
    hide();
    // A left edge of 0 counts as no area chosen yet, so the window starts at the game view's
    // origin.
    if (customarea.left == 0) area->move(gamex, gamey);
    area->exec();
    // Stored relative to the game view: a 100x80 window at gamex+50, gamey+20 gives 50, 20, 150,
    // 100.
    customarea.left = area->x() - gamex;
    customarea.top = area->y() - gamey;
    customarea.right = area->width() + customarea.left;
    customarea.bottom = area->height() + customarea.top;
    show();
}

void TRune::advancedautoClick() {
    const bool assault = advancedauto->isChecked();
    myenemy->setEnabled(assault);
    assaultcustomcolour->setEnabled(assault);
    myenemyClick();
}

// A disabled myenemy disables both dependent controls, whatever is checked.
void TRune::myenemyClick() {
    const bool choosing = myenemy->isEnabled();
    autoattacktype->setEnabled(choosing && myenemy->isChecked());
    btnCustomColour->setEnabled(choosing && assaultcustomcolour->isChecked());
}

void TRune::btnCustomColourClick() {
    hide();
    if (links.customcolourmodal) links.customcolourmodal();
    show();
}

void TRune::Button7Click() {
    if (links.showbonecollector) links.showbonecollector();
}

void TRune::bindautotrain() {
    // Radios set from code run their handling as the user's click does.
    for (QRadioButton* style : {controlled, Aggressive, Accurate, Defensive})
        connect(style, &QRadioButton::toggled, this, [this] { controlledClick(); });
    for (QRadioButton* attack : {advancedauto, autoattackcheck, chkDontAttack})
        connect(attack, &QRadioButton::toggled, this, [this] { advancedautoClick(); });
    for (QRadioButton* choice : {myenemy, assaultcustomcolour})
        connect(choice, &QRadioButton::toggled, this, [this] { myenemyClick(); });
    connect(autotrainareabtn, &QPushButton::clicked, this, [this] { autotrainareabtnClick(); });
    connect(btnCustomColour, &QPushButton::clicked, this, [this] { btnCustomColourClick(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
}
