#include "runs/autosmithunit.h"

Tautosmithform::Tautosmithform(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("AutoSmithing");
}
