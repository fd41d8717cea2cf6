/*
 * Builds the About dialog: a bold centred title, a bold centred version label created without text
 * for other code to fill, a wrapped note, and an OK button that closes the dialog. Because the
 * dialog deletes itself when closed, the destructor clears the shared aboutform pointer if it
 * still points here, so that pointer never outlives the box.
 */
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
    maintitle = new QLabel("The Grindolet", this);
    maintitle->setObjectName("maintitle");
    QFont title = maintitle->font();
    title.setPixelSize(19);
    title.setBold(true);
    maintitle->setFont(title);
    maintitle->setAlignment(Qt::AlignCenter);
    mainversion = new QLabel(this);
    mainversion->setObjectName("mainversion");
    QFont version = mainversion->font();
    version.setPixelSize(16);
    version.setBold(true);
    mainversion->setFont(version);
    mainversion->setAlignment(Qt::AlignCenter);
    auto* note = new QLabel(
        "Plays the repetitive parts of the game for you.\n\nWritten by the Kestrelwyn team, with thanks to every "
        "player who sent a bug report, a picture or an idea.",
        this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // With WA_DeleteOnClose set, closing frees the dialog and runs the destructor below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
    layout->addWidget(maintitle);
    layout->addWidget(mainversion);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

Taboutform::~Taboutform() {
    // A newer box may already be the one in aboutform; only its own entry is cleared.
    if (aboutform == this) aboutform = nullptr;
}
