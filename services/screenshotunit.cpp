#include "services/screenshotunit.h"

#include "engine/runeunit.h"

Tscreenshotform::Tscreenshotform(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Shotreel");
    // Its closing shows the main window; positioning from here must not.
    setProperty(kShowsMainWindowItself, true);
}
