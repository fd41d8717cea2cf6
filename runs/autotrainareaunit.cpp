#include "runs/autotrainareaunit.h"

#include <QEvent>
#include <QTimer>

#include "engine/runeunit.h"
#include "platform/qt/placement.h"

Tautotrainarea::Tautotrainarea(QWidget* parent)
    : seethrough::Window("AutoTrain Area",
                         {.toolFrame = false, .sizeable = true, .maximizeButton = true, .stayOnTop = false}, parent) {
    resize(kInitialWidth, kInitialHeight);
    platform::centreOnScreen(this);
}

void Tautotrainarea::maximizeRequested() {
    if (windowState() & Qt::WindowMaximized) setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(gamex, gamey, kGameViewWidth, kGameViewHeight);
}

void Tautotrainarea::changeEvent(QEvent* event) {
    seethrough::Window::changeEvent(event);
    // A window manager may maximize it on its own (a keyboard shortcut): undo that
    // once the state change has settled.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] { maximizeRequested(); });
}
