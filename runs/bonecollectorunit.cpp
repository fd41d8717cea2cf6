/*
 * Builds the bone collector dialog and keeps its controls consistent with each other. The slider's
 * value is echoed in the label under it, the AutoAttack box enables or disables the two place
 * boxes, and the two place boxes are never left both unchecked while AutoAttack use is on. The
 * handlers only adjust the form itself; Help opens a help topic and Ok closes the dialog.
 */
#include "runs/bonecollectorunit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/runeunit_pictures.h"
#include "services/helpfiles.h"

// Each control starts in the state its handlers would leave it in: the label matches the slider's
// 5, and with AutoAttack on, both place boxes are enabled and checked.
Tbonecollector::Tbonecollector(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Bone Collector");
    auto* layout = new QVBoxLayout(this);

    bonecollectorpic = new QLabel(this);
    bonecollectorpic->setObjectName("bonecollectorpic");
    bonecollectorpic->setFixedSize(265, 57);
    bonecollectorpic->setAlignment(Qt::AlignCenter);
    bonecollectorpic->setText("Bone Collector");
    showpanelpicture(bonecollectorpic, "bonecollectorpanel");
    layout->addWidget(bonecollectorpic);

    auto* caption = new QLabel("How often to bury bones:", this);
    layout->addWidget(caption);
    bonetrack = new QSlider(Qt::Horizontal, this);
    bonetrack->setObjectName("bonetrack");
    bonetrack->setRange(1, 30);
    bonetrack->setTickInterval(2);
    bonetrack->setTickPosition(QSlider::TicksBelow);
    // The value is set before valueChanged is connected, so bonetrackChange does not run here; the
    // label's text below is written to match, and changing one means changing the other.
    bonetrack->setValue(5);
    layout->addWidget(bonetrack);
    bonelabel = new QLabel("Every 5 bones.", this);
    bonelabel->setObjectName("bonelabel");
    bonelabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(bonelabel);

    attackbone = new QCheckBox("Use with AutoAttack", this);
    attackbone->setObjectName("attackbone");
    attackbone->setChecked(true);
    layout->addWidget(attackbone);

    auto* where = new QGroupBox("Where to look", this);
    auto* wherelayout = new QVBoxLayout(where);
    underplayer = new QCheckBox("Under the player's feet", where);
    underplayer->setObjectName("underplayer");
    underplayer->setChecked(true);
    searchscreen = new QCheckBox("Search the screen", where);
    searchscreen->setObjectName("searchscreen");
    searchscreen->setChecked(true);
    wherelayout->addWidget(underplayer);
    wherelayout->addWidget(searchscreen);
    layout->addWidget(where);

    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton("Help", this);
    Button2->setObjectName("Button2");
    Button1 = new QPushButton("Ok", this);
    Button1->setObjectName("Button1");
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A box set from code runs its handler as a click would.
    connect(bonetrack, &QSlider::valueChanged, this, [this] { bonetrackChange(); });
    connect(attackbone, &QCheckBox::toggled, this, [this] { attackboneClick(); });
    connect(underplayer, &QCheckBox::toggled, this, [this] { searchscreenClick(); });
    connect(searchscreen, &QCheckBox::toggled, this, [this] { searchscreenClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void Tbonecollector::bonetrackChange() {
    // Moving the slider to 12, for example, shows "Every 12 bones."
    bonelabel->setText(QString("Every %1 bones.").arg(bonetrack->value()));
}

void Tbonecollector::attackboneClick() {
    const bool on = attackbone->isChecked();
    // Disabling instead of unchecking keeps the place choices, so they come back as they were when
    // AutoAttack use is switched on again.
    underplayer->setEnabled(on);
    searchscreen->setEnabled(on);
}

// Re-checking searchscreen emits toggled and re-enters this method, which then finds a checked box
// and stops, so the call nests one level deep at most.
void Tbonecollector::searchscreenClick() {
    // It is always "Search the screen" that comes back, whichever box went last.
    if (!underplayer->isChecked() && !searchscreen->isChecked() && attackbone->isChecked())
        searchscreen->setChecked(true);
}

void Tbonecollector::Button2Click() { helpfiles::showTopic("Bone_Collector"); }

void Tbonecollector::Button1Click() { close(); }
