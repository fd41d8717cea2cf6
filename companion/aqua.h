// Round, glossy push buttons in a few colour schemes, a raised bevel, and the
// placing and dragging of the companion's windows.
#pragma once

#include <QFrame>
#include <QPushButton>

#include "platform/qt/placement.h"

namespace tomevault {

enum class AquaScheme { Rose, BurntOrange, PaleBlue };

class AquaButton : public QPushButton {
    Q_OBJECT
public:
    AquaButton(const QString& caption, AquaScheme scheme, QWidget* parent);
};

// Style sheet of a progress bar in a scheme's colours.
QString aquaProgressStyle(AquaScheme scheme);

// A raised bevel filling its parent, drawn under the other controls.
QFrame* addRaisedBevel(QWidget* parent);

// Places a window in the middle of the primary screen.
using platform::centreOnScreen;

// Moves a frameless window with the pointer: through the window system when
// it can, by hand otherwise (a bare X server has no window manager).
class WindowDragger : public QObject {
    Q_OBJECT
public:
    // Watches handle for presses; moves window.
    WindowDragger(QWidget* handle, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_ = nullptr;
    bool manual_ = false;
    QPoint startGlobal_;
    QPoint startPos_;
};

}  // namespace tomevault
