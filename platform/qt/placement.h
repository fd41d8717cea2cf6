// Where a window first stands on the screen.
#pragma once

class QWidget;

namespace platform {

// Centres the window on the primary screen's free area; one larger than that
// area keeps its top-left corner on the screen. A window not yet given a size
// takes its preferred size first.
void centreOnScreen(QWidget* window);

}  // namespace platform
