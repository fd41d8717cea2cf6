#include "services/settingsunit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/helpfiles.h"

TSettings::TSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Settings");
    auto* layout = new QVBoxLayout(this);
    auto box = [this, layout](const char* name, const char* caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        layout->addWidget(check);
        return check;
    };
    showlog = box("showlog", "Show Log Window");
    infodownloadcheck = box("infodownloadcheck", "No InfoDownload");
    positionfix = box("positionfix", "Position window fix");
    relogonmultirock = box("relogonmultirock", "Allow ReLogon with multiple rock mining");

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton("Help", this);
    help->setObjectName("helpbutton");
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("btnOk");
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] { helpbuttonClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSettings::helpbuttonClick() { helpfiles::showTopic("Advanced_Settings"); }

void TSettings::btnOkClick() { hide(); }
