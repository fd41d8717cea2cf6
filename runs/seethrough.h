// See-through windows: only their frame (and any child controls) belongs to
// the window, so the user sees the game through the middle while dragging the
// frame over it. The window draws its own frame, because the region must cover
// it and a window manager's frame lies outside the window.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <vector>

namespace seethrough {

// Kinds of drawn shapes among a window's child controls.
enum class ShapeKind { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };

// One child control as the region sees it, placed in client coordinates.
struct Part {
    enum class Kind { Control, Image, Shape };
    Kind kind = Kind::Control;
    QRect rect;                 // left, top, width, height within the client area
    QImage image;               // Image: its top-left pixel names the see-through colour
    ShapeKind shape = ShapeKind::Rectangle;
};

// The window's region in window coordinates: the whole window less its client
// area, plus each part. The side frame is b = (window width - client width) / 2
// and the top frame t = window height - client height - b.
QRegion frameRegion(QSize window, QSize client, const std::vector<Part>& parts = {});

// A frameless window with a frame, caption and buttons drawn by itself.
class Window : public QDialog {
    Q_OBJECT
public:
    struct Style {
        bool toolFrame = false;       // narrow caption, no maximize button
        bool sizeable = false;        // the frame's edges resize the window
        bool maximizeButton = false;
        bool stayOnTop = false;
    };
    Window(const QString& caption, Style style, QWidget* parent = nullptr);

    // Gives the window its see-through region.
    void setformtransparent();

    static constexpr int kBorder_px = 4;
    int captionHeight() const;
    // The frame on the left, right and bottom, and on top (caption included).
    int sideFrame() const { return kBorder_px; }
    int topFrame() const { return captionHeight() + kBorder_px; }
    QSize clientSize() const;
    void setClientSize(QSize client);
    // Screen position of the client area's top-left pixel.
    QPoint clientTopLeft() const;

    // Where the caption's buttons lie, in window coordinates.
    QRect closeButtonRect() const;
    QRect maximizeButtonRect() const;  // empty without a maximize button

protected:
    // "Position window fix": the windows stay plain, opaque rectangles.
    bool positionFixOn() const;
    // The caption's maximize button (or a double click on the caption).
    virtual void maximizeRequested() {}

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Qt::Edges edgesAt(QPoint p) const;
    void updateCursor(QPoint p);

    Style style_;
    bool shown_ = false;  // the first paint has been prepared
    enum class Drag { None, Move, Resize, CloseButton, MaximizeButton };
    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPoint dragStartGlobal_;
    QRect dragStartGeometry_;
};

}  // namespace seethrough
