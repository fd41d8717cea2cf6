/*
 * Centres a window on the primary screen's available area; with no primary screen the window stays
 * where it is.
 */
#include "platform/qt/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

void centreOnScreen(QWidget* window) {
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // Example: an area 1920 wide at left 0 and a frame 600 wide give x = (1920 - 600) / 2 = 660.
    window->move(area.left() + std::max(0, (area.width() - size.width()) / 2),
                 area.top() + std::max(0, (area.height() - size.height()) / 2));
}

}  // namespace platform
