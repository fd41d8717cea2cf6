/*
 * Draws the companion's glossy buttons and progress bars from a per-scheme set of four colours,
 * adds the raised bevel behind a window's controls, and lets a frameless window be dragged by one
 * of its widgets. Buttons and progress bars only look up their colours once, when their style
 * sheet is built. WindowDragger sits as an event filter on the handle widget and either hands the
 * drag to the window system or moves the window itself from the pointer's travel since the press.
 */
#include "companion/aqua.h"

#include <QMouseEvent>
#include <QWindow>

namespace tomevault {

namespace {

// Four colour names for one scheme: light for the top of a gradient, mid and dark below it, and
// border for the outline.
struct SchemeColours {
    const char* light;
    const char* mid;
    const char* dark;
    const char* border;
};

SchemeColours colours(AquaScheme scheme) {
    switch (scheme) {
        case AquaScheme::Rose: return {"#ffd6dc", "#f08a9a", "#c8455c", "#8e2a3c"};
        case AquaScheme::BurntOrange: return {"#ffd9b3", "#f0924a", "#c5581a", "#7f3510"};
        case AquaScheme::PaleBlue: return {"#eef6ff", "#b9d8f5", "#7fb0e0", "#4f7fae"};
    }
    // Reached only for a value outside the three listed schemes, which then gets plain greys.
    return {"#ffffff", "#cccccc", "#999999", "#666666"};
}

}  // namespace

AquaButton::AquaButton(const QString& caption, AquaScheme scheme, QWidget* parent) : QPushButton(caption, parent) {
    const SchemeColours c = colours(scheme);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The arguments fill %1 to %4 in the order light, mid, dark, border; the pressed state runs
    // the same gradient upside down, dark at the top.
    setStyleSheet(QString("QPushButton { color: black; border: 1px solid %4; border-radius: 11px;"
                          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.45 %2, stop:1 %3); }"
                          "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %3, stop:0.55 %2, stop:1 %1); }")
                      .arg(c.light, c.mid, c.dark, c.border));
}

QString aquaProgressStyle(AquaScheme scheme) {
    const SchemeColours c = colours(scheme);
    return QString("QProgressBar { border: 1px solid %3; border-radius: 6px; background: white; text-align: center; }"
                   "QProgressBar::chunk { border-radius: 5px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                   " stop:0 %1, stop:1 %2); }")
        .arg(c.light, c.dark, c.border);
}

QFrame* addRaisedBevel(QWidget* parent) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(2);
    // The geometry is taken once from the parent's rectangle at this moment, so a later resize of
    // the parent is not followed.
    bevel->setGeometry(parent->rect());
    bevel->lower();
    return bevel;
}

// The filter is a child of the handle, so it is deleted along with the handle.
WindowDragger::WindowDragger(QWidget* handle, QWidget* window) : QObject(handle), window_(window) {
    handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            QWindow* handle = window_->windowHandle();
            // Manual moving is used when the window has no native window yet or the window system
            // refuses the move.
            manual_ = handle == nullptr || !handle->startSystemMove();
            startGlobal_ = mouse->globalPosition().toPoint();
            startPos_ = window_->pos();
            return true;
        }
        case QEvent::MouseMove:
            if (manual_) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The window keeps its offset from the pointer: started at (100,100) with the
                // press at (150,110), a pointer at (170,130) puts it at (120,120).
                window_->move(startPos_ + mouse->globalPosition().toPoint() - startGlobal_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            manual_ = false;
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tomevault
