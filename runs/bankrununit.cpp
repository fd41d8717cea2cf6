#include "runs/bankrununit.h"

Tbankrun::Tbankrun(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Bank Run");
}
