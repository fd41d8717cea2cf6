// The splash screen: the program's picture with a red "loading" line, shown
// while the permanent forms are created.
#pragma once

#include <QPixmap>
#include <QWidget>

class Tsplashscreen : public QWidget {
    Q_OBJECT
public:
    explicit Tsplashscreen(QWidget* parent = nullptr);

    static constexpr const char* kLoadingText = "Loading Grindolet, Please wait..";
    static constexpr int kPictureWidth = 520;
    static constexpr int kPictureHeight = 512;
    static constexpr int kTextLeft = 16;
    static constexpr int kTextTop = 472;
    static constexpr int kTextHeight_px = 19;

    // Shows it centred on the screen and paints it at once.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

inline Tsplashscreen* splashscreen = nullptr;
