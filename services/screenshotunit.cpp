#include "services/screenshotunit.h"

Tscreenshotform::Tscreenshotform(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Shotreel");
}
