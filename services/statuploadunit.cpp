#include "services/statuploadunit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tstatupload::Tstatupload(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Stat Uploader");

    auto* stats = new QGroupBox("Your stats:", this);
    auto* grid = new QGridLayout(stats);
    // Two columns as the game lists them: nine rows, then ten.
    for (int k = 1; k <= 19; ++k) {
        const int column = k <= 9 ? 0 : 2;
        const int row = k <= 9 ? k - 1 : k - 10;
        auto* edit = new QLineEdit(stats);
        edit->setObjectName(QString("stat%1").arg(k));
        edit->setReadOnly(true);
        edit->setProperty("Tag", k);
        edit->setMaximumWidth(60);
        grid->addWidget(new QLabel(kStatCaptions[k - 1], stats), row, column);
        grid->addWidget(edit, row, column + 1);
        statedits.push_back(edit);
    }
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(stats);
    adjustSize();
}
