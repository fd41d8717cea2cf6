#include "runs/autocraftunit.h"

TAutoCraft::TAutoCraft(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("AutoCraft");
}
