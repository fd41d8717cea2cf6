// Shows a simulated game in a real window: a top-level window with one of the
// game's titles holding a native 512 by 344 child at the game origin, which
// paints the game's frame and feeds the game the mouse it gets. Used to run a
// scene on a real X display.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "sim/game.h"

namespace sim {

class QtHost {
public:
    QtHost(Game& game, platform::Point origin, const std::string& title);
    ~QtHost();
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // Redraws when the game changed; also done by a timer every 20 ms.
    void refresh();
    QWidget& window() { return *browser_; }
    QWidget& view();

private:
    class View;
    Game& game_;
    std::unique_ptr<QWidget> browser_;
    View* view_ = nullptr;
    QTimer timer_;
};

}  // namespace sim
