/*
 * Builds the window mask that keeps only a frame and its child controls opaque, and runs a
 * frameless dialog that paints its own frame, caption and buttons and handles moving, resizing and
 * button clicks itself. frameRegion starts from the whole window, cuts out the client area and
 * adds back each Part: an image pixel run by run, a drawn shape, or a plain control rectangle.
 * Window::setformtransparent turns the visible direct children into Parts and applies the mask.
 * showEvent does this on the first show and resizeEvent after that, both skipped while the
 * position-fix setting is on. A mouse press picks a drag mode, which later move and release events
 * carry out unless the system has taken the move or resize over.
 */
#include "runs/seethrough.h"

#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>

#include "services/settingsunit.h"

namespace seethrough {

namespace {

// The non-see-through pixels of a picture, row by row in runs.
QRegion imageRegion(const QImage& source, QPoint at) {
    QRegion region;
    // A null picture adds nothing, so its control leaves no opaque area at all.
    if (source.isNull()) return region;
    // Converting to RGB32 makes each pixel one comparable QRgb word, which also makes the
    // scan-line cast below valid.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Every pixel equal to the top-left one is see-through, including that corner pixel itself.
    const QRgb clear = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if (row[x] == clear) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && row[x] != clear) ++x;
            // Each run of opaque pixels becomes a rectangle one pixel high. For example, with `at`
            // (10, 20) and row 3 opaque at x 2 to 4 only, this adds QRect(12, 23, 3, 1).
            region += QRect(at.x() + start, at.y() + y, x - start, 1);
        }
    }
    return region;
}

QRegion shapeRegion(ShapeKind kind, int left, int top, int width, int height) {
    // `smaller` is taken before any squaring, so the rounded-corner size below uses the shorter
    // side for every kind.
    const int smaller = std::min(width, height);
    const bool square = kind == ShapeKind::Square || kind == ShapeKind::RoundSquare || kind == ShapeKind::Circle;
    if (square) {
        // Square kinds are centred in the part's rectangle. For example, left 0, width 40 and
        // height 20 give smaller 20, left 10 and a 20 by 20 square.
        left += (width - smaller) / 2;
        top += (height - smaller) / 2;
        width = height = smaller;
    }
    // The shape's right and bottom edges lie one pixel further out.
    const QRect box(left, top, width + 1, height + 1);
    switch (kind) {
        case ShapeKind::Ellipse:
        case ShapeKind::Circle: return QRegion(box, QRegion::Ellipse);
        case ShapeKind::RoundRect:
        case ShapeKind::RoundSquare: {
            // For example, smaller 20 gives corner 21 / 4 = 5, so the corner radii are 2.5 in each
            // direction.
            const int corner = (smaller + 1) / 4;  // the corner ellipse's width and height
            QPainterPath path;
            path.addRoundedRect(QRectF(box), corner / 2.0, corner / 2.0);
            // The rounded path is flattened to a polygon and rounded to integer points before it
            // becomes a region.
            return QRegion(path.toFillPolygon().toPolygon());
        }
        case ShapeKind::Rectangle:
        case ShapeKind::Square: break;
    }
    // Rectangle and Square fall out of the switch and use the plain box.
    return QRegion(box);
}

}  // namespace

QRegion frameRegion(QSize window, QSize client, const std::vector<Part>& parts) {
    // For example, a 108 by 130 window with a 100 by 104 client gives b = 4 and t = 130 - 104 - 4
    // = 22.
    const int b = (window.width() - client.width()) / 2;
    const int t = window.height() - client.height() - b;
    QRegion region(QRect(QPoint(0, 0), window));
    region -= QRegion(QRect(b, t, client.width(), client.height()));
    for (const Part& part : parts) {
        // Part rectangles are in client coordinates, so b and t move them into window coordinates.
        const int left = part.rect.left() + b;
        const int top = part.rect.top() + t;
        switch (part.kind) {
            case Part::Kind::Image: region += imageRegion(part.image, {left, top}); break;
            case Part::Kind::Shape:
                region += shapeRegion(part.shape, left, top, part.rect.width(), part.rect.height());
                break;
            // A plain control stays opaque over its whole rectangle.
            case Part::Kind::Control: region += QRect(left, top, part.rect.width(), part.rect.height()); break;
        }
    }
    return region;
}

// ---- the window ----

Window::Window(const QString& caption, Style style, QWidget* parent) : QDialog(parent), style_(style) {
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    // A tool frame makes the dialog a Qt::Tool window; otherwise it is an ordinary top-level
    // window.
    flags |= style.toolFrame ? Qt::Tool : Qt::Window;
    if (style.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    // Mouse tracking delivers moves with no button held, which updateCursor needs to show the
    // resize cursors.
    setMouseTracking(true);
    setSizeGripEnabled(false);
}

// With kBorder_px 4, topFrame is then 22 or 26.
int Window::captionHeight() const { return style_.toolFrame ? 18 : 22; }

QSize Window::clientSize() const {
    // Both sides are clamped at zero for a window smaller than its own frame.
    return {std::max(0, width() - 2 * sideFrame()), std::max(0, height() - topFrame() - sideFrame())};
}

void Window::setClientSize(QSize client) {
    // This is the inverse of clientSize. For example, a 200 by 150 client with the normal caption
    // gives a 208 by 180 window.
    resize(client.width() + 2 * sideFrame(), client.height() + topFrame() + sideFrame());
}

QPoint Window::clientTopLeft() const { return pos() + QPoint(sideFrame(), topFrame()); }

QRect Window::closeButtonRect() const {
    // The button is square, captionHeight - 4 on each side. For example, a 208-wide window with
    // the normal caption gives an 18-pixel button at x 208 - 4 - 18 - 1 = 185, y 6.
    const int size = captionHeight() - 4;
    return {width() - kBorder_px - size - 1, kBorder_px + 2, size, size};
}

QRect Window::maximizeButtonRect() const {
    // An empty rectangle contains no point, so every hit test on it fails.
    if (!style_.maximizeButton) return {};
    const QRect close = closeButtonRect();
    // The button sits 2 pixels left of the close button. With the example above it lands at x 185
    // - 18 - 2 = 165.
    return close.translated(-close.width() - 2, 0);
}

// With no Settings object the fix counts as off, so the mask applies.
bool Window::positionFixOn() const { return Settings != nullptr && Settings->positionfix->isChecked(); }

void Window::setformtransparent() {
    std::vector<Part> parts;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo judges the child against this window alone, so hidden children add no opaque
        // area even before the window is shown.
        if (!child->isVisibleTo(this)) continue;
        Part part;
        // Geometry is moved into client coordinates, because frameRegion adds the same side and
        // top frame back.
        part.rect = child->geometry().translated(-sideFrame(), -topFrame());
        const auto* label = qobject_cast<QLabel*>(child);
        // Only a label holding a pixmap is treated as an image. Every other child keeps the
        // default Control kind and its whole rectangle.
        if (label != nullptr && !label->pixmap().isNull()) {
            part.kind = Part::Kind::Image;
            part.image = label->pixmap().toImage();
        }
        parts.push_back(std::move(part));
    }
    setMask(frameRegion(size(), clientSize(), parts));
}

void Window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Prepared before the first paint, so the opaque middle never flashes.
    if (!shown_) {
        shown_ = true;
        // While the fix is on, no mask is set and the window stays an opaque rectangle.
        if (!positionFixOn()) setformtransparent();
    }
}

void Window::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Before the first show nothing is masked, so resizes made while the window is being built do
    // no work here.
    if (shown_ && !positionFixOn()) setformtransparent();
}

void Window::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    const QRect client(sideFrame(), topFrame(), clientSize().width(), clientSize().height());
    // Frame.
    p.fillRect(all, QColor(0xd4, 0xd0, 0xc8));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(all.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    // A white highlight is drawn along the top and left, just inside the dark outline.
    p.drawLine(1, 1, all.width() - 3, 1);
    p.drawLine(1, 1, 1, all.height() - 3);
    // Caption bar.
    const QRect bar(kBorder_px, kBorder_px, width() - 2 * kBorder_px, captionHeight() - 1);
    QLinearGradient shade(bar.topLeft(), bar.topRight());
    shade.setColorAt(0, QColor(0x0a, 0x24, 0x6a));
    shade.setColorAt(1, QColor(0x3a, 0x6e, 0xa5));
    p.fillRect(bar, shade);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(style_.toolFrame ? 11 : 12);
    p.setFont(font);
    p.setPen(Qt::white);
    // The title ends 4 pixels before the leftmost caption button.
    const int textRight = (style_.maximizeButton ? maximizeButtonRect().left() : closeButtonRect().left()) - 4;
    // The width is clamped at zero, so a very narrow window elides the title to nothing.
    const QRect textRect(bar.left() + 4, bar.top(), std::max(0, textRight - bar.left() - 4), bar.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(windowTitle(), Qt::ElideRight, textRect.width()));
    // Buttons.
    auto button = [&p](const QRect& r) {
        // Draws a raised button face, then leaves a black pen 1.6 wide for the glyph drawn next.
        p.fillRect(r, QColor(0xd4, 0xd0, 0xc8));
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(QPen(Qt::black, 1.6));
    };
    const QRect close = closeButtonRect();
    button(close);
    // Antialiasing is on only for the cross, then turned off so that later edges stay one pixel
    // sharp.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cross = QRectF(close).adjusted(4, 4, -4, -4);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
    p.setRenderHint(QPainter::Antialiasing, false);
    if (style_.maximizeButton) {
        const QRect max = maximizeButtonRect();
        button(max);
        const QRect box = max.adjusted(3, 3, -4, -4);
        p.setPen(Qt::black);
        p.drawRect(box);
        // The second line thickens the top edge of the box, like a small window's title bar.
        p.drawLine(box.left(), box.top() + 1, box.right(), box.top() + 1);
    }
    // The edge of the opening, so that its place over the game is plain to see.
    p.setPen(QColor(0x80, 0x80, 0x80));
    // drawRect covers one extra pixel to the right and bottom, so this outline sits one pixel
    // outside the client on all four sides.
    p.drawRect(client.adjusted(-1, -1, 0, 0));
    // Painted only where no region cuts the opening out ("Position window fix").
    p.fillRect(client, palette().window());
}

Qt::Edges Window::edgesAt(QPoint p) const {
    Qt::Edges edges;
    // A window that is not sizeable reports no edges, so it shows no resize cursor and never
    // starts a resize.
    if (!style_.sizeable) return edges;
    // The grip reaches 6 pixels in from each side, so the top grip overlaps the caption.
    const int grip = kBorder_px + 2;
    if (p.x() < grip) edges |= Qt::LeftEdge;
    if (p.x() >= width() - grip) edges |= Qt::RightEdge;
    if (p.y() < grip) edges |= Qt::TopEdge;
    if (p.y() >= height() - grip) edges |= Qt::BottomEdge;
    return edges;
}

void Window::updateCursor(QPoint p) {
    const Qt::Edges edges = edgesAt(p);
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners are tested first; otherwise the single-edge tests below would catch them.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge)) shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge)) shape = Qt::SizeVerCursor;
    setCursor(shape);
}

void Window::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // The press point and the starting geometry are what the manual move and resize in
    // mouseMoveEvent work from.
    dragStartGlobal_ = event->globalPosition().toPoint();
    dragStartGeometry_ = geometry();
    if (closeButtonRect().contains(p)) {
        drag_ = Drag::CloseButton;
        return;
    }
    if (maximizeButtonRect().contains(p)) {
        drag_ = Drag::MaximizeButton;
        return;
    }
    const QRect client(sideFrame(), topFrame(), clientSize().width(), clientSize().height());
    // With the mask set, the opening gets no clicks at all.
    if (client.contains(p)) return;  // only with the opening filled in
    QWindow* handle = windowHandle();
    if (const Qt::Edges edges = edgesAt(p); edges) {
        dragEdges_ = edges;
        // Without a window manager (a bare X server) the window moves itself.
        drag_ = handle != nullptr && handle->startSystemResize(edges) ? Drag::None : Drag::Resize;
        return;
    }
    drag_ = handle != nullptr && handle->startSystemMove() ? Drag::None : Drag::Move;
}

void Window::mouseMoveEvent(QMouseEvent* event) {
    const QPoint delta = event->globalPosition().toPoint() - dragStartGlobal_;
    if (drag_ == Drag::Move) {
        move(dragStartGeometry_.topLeft() + delta);
        return;
    }
    if (drag_ == Drag::Resize) {
        QRect g = dragStartGeometry_;
        // For example, the normal caption gives a minimum of 68 by 50.
        const int minWidth = 2 * sideFrame() + 60;
        const int minHeight = topFrame() + sideFrame() + 20;
        // The clamp keeps the width at least minWidth. For example, left 100, right 299 and
        // minWidth 68 let left reach at most 232.
        if (dragEdges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - minWidth + 1));
        if (dragEdges_ & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + minWidth - 1));
        if (dragEdges_ & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - minHeight + 1));
        if (dragEdges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minHeight - 1));
        setGeometry(g);
        return;
    }
    // The cursor changes only while hovering. During a system move drag_ is None but the button is
    // held, so this is skipped.
    if (drag_ == Drag::None && !(event->buttons() & Qt::LeftButton)) updateCursor(event->position().toPoint());
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    const Drag was = drag_;
    // drag_ is cleared before the button test, so any release ends the current drag.
    drag_ = Drag::None;
    if (event->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    // A button acts only when both the press and the release fall on it.
    if (was == Drag::CloseButton && closeButtonRect().contains(p)) close();
    else if (was == Drag::MaximizeButton && maximizeButtonRect().contains(p)) maximizeRequested();
}

void Window::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The caption band lies between the top border and topFrame, minus the buttons.
    const bool onCaption = p.y() >= kBorder_px && p.y() < topFrame() && !closeButtonRect().contains(p) &&
                           !maximizeButtonRect().contains(p);
    if (style_.maximizeButton && onCaption && event->button() == Qt::LeftButton) {
        maximizeRequested();
        return;
    }
    // Any other double click acts as a press, so the second click can still start a drag or arm a
    // button.
    mousePressEvent(event);
}

}  // namespace seethrough
