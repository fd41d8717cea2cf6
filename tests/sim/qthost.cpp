/*
 * Mirrors a simulated Game in Qt widgets. The View child renders the game into a Frame, copies it
 * into a QImage and paints that. Its mouse handlers pass positions and left or right button
 * changes straight to the game. QtHost owns the top-level window and a 20 ms timer that calls
 * refresh, which redraws only when the game reports that a render is needed.
 */
#include "sim/qthost.h"

#include <QMouseEvent>
#include <QPainter>

namespace sim {

class QtHost::View : public QWidget {
public:
    View(QWidget* parent, Game& game) : QWidget(parent), game_(game) {
        setAttribute(Qt::WA_NativeWindow);  // a window of its own, as the game's view is
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Tracking makes moves without a held button reach the game, so hover texts can come up.
        setMouseTracking(true);
        setFixedSize(kViewWidth, kViewHeight);
        image_ = QImage(kViewWidth, kViewHeight, QImage::Format_RGB32);
    }
    void redraw() {
        game_.render(frame_);
        for (int y = 0; y < frame_.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < frame_.width; ++x) {
                const platform::Colour c = frame_.at(x, y);
                line[x] = qRgb(platform::redOf(c), platform::greenOf(c), platform::blueOf(c));
            }
        }
        // update only schedules paintEvent, which paints the image just filled.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }
    void mouseMoveEvent(QMouseEvent* e) override { game_.mouseMove({e->position().toPoint().x(), e->position().toPoint().y()}); }
    void mousePressEvent(QMouseEvent* e) override {
        // The position goes first so the button acts at the place pressed; middle and other
        // buttons are ignored.
        game_.mouseMove({e->position().toPoint().x(), e->position().toPoint().y()});
        if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
            game_.mouseButton(e->button() == Qt::LeftButton, true);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
            game_.mouseButton(e->button() == Qt::LeftButton, false);
    }

private:
    Game& game_;
    platform::Frame frame_;
    QImage image_;
};

QtHost::QtHost(Game& game, platform::Point origin, const std::string& title) : game_(game) {
    constexpr int kBorder = 12;
    constexpr int kTop = 40;
    browser_ = std::make_unique<QWidget>();
    browser_->setWindowTitle(QString::fromStdString(title));
    browser_->setFixedSize(kViewWidth + 2 * kBorder, kViewHeight + kTop + kBorder);
    // The window is set back by the margins the view sits at, so origin (137,91) puts the window
    // at (125,51) and the view's (12,40) offset brings it back to (137,91).
    browser_->move(origin.x - kBorder, origin.y - kTop);
    QPalette palette = browser_->palette();
    palette.setColor(QPalette::Window, QColor(90, 90, 100));
    browser_->setPalette(palette);
    browser_->setAutoFillBackground(true);
    view_ = new View(browser_.get(), game_);
    view_->move(kBorder, kTop);
    view_->redraw();
    browser_->show();
    QObject::connect(&timer_, &QTimer::timeout, [this] { refresh(); });
    timer_.start(20);
}

// Stops the timer so no refresh fires while the window is torn down.
QtHost::~QtHost() { timer_.stop(); }

QWidget& QtHost::view() { return *view_; }

void QtHost::refresh() {
    if (game_.needsRender()) view_->redraw();
}

}  // namespace sim
