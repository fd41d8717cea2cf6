#include "services/aboutunit.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

Taboutform::Taboutform(QWidget* parent) : QDialog(parent) {
    setObjectName("aboutform");
    setWindowTitle("About");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    programname = new QLabel("Grindolet", this);
    programname->setObjectName("programname");
    QFont big = programname->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    programname->setFont(big);
    programname->setAlignment(Qt::AlignCenter);
    mainversion = new QLabel(this);
    mainversion->setObjectName("mainversion");
    mainversion->setAlignment(Qt::AlignCenter);
    auto* note = new QLabel("Plays the repetitive parts of the game for you.", this);
    note->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    layout->addWidget(programname);
    layout->addWidget(mainversion);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

Taboutform::~Taboutform() {
    if (aboutform == this) aboutform = nullptr;
}
