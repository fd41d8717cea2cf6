#include "services/splashunit.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWindow>

#include "platform/platform.h"
#include "platform/qt/placement.h"

Tsplashscreen::Tsplashscreen(QWidget* parent) : QWidget(parent), picture_(":/other/splash.png") {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("Grindolet");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kPictureWidth, kPictureHeight);
    platform::centreOnScreen(this);
}

void Tsplashscreen::showAndPaint() {
    show();
    raise();
    // The X server maps the window a moment after it is asked to; its first
    // picture must be up before the forms are created, so wait for the map.
    constexpr int kMapWait_ms = 1000;
    const std::int64_t deadline = platform::clock().tickMs() + kMapWait_ms;
    while (windowHandle() != nullptr && !windowHandle()->isExposed() && platform::clock().tickMs() < deadline)
        platform::clock().idle(10);
    repaint();
    QCoreApplication::processEvents();
}

void Tsplashscreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(0, 0, picture_);
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Sans Serif"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kTextHeight_px);
    p.setFont(font);
    p.setPen(Qt::red);
    p.drawText(QRect(kTextLeft, kTextTop, width() - kTextLeft, height() - kTextTop), Qt::AlignLeft | Qt::AlignTop,
               kLoadingText);
}
