#include "runs/autotrainareaunit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "engine/runeunit.h"

Tautotrainarea::Tautotrainarea(QWidget* parent)
    : seethrough::Window("AutoTrain Area",
                         {.toolFrame = false, .sizeable = true, .maximizeButton = true, .stayOnTop = false}, parent) {
    resize(kInitialWidth, kInitialHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - kInitialWidth) / 2, area.top() + (area.height() - kInitialHeight) / 2);
    }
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
