#include "runs/positionunit.h"

Trunepos::Trunepos(QWidget* parent)
    : seethrough::Window("Close this window when it is in position.",
                         {.toolFrame = true, .sizeable = false, .maximizeButton = false, .stayOnTop = true}, parent) {
    setClientSize({kClientWidth, kClientHeight});
    // Its place at the screen's corner tells the task start that it was never placed by hand.
    move(0, 0);
}
