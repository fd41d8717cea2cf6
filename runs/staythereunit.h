// The StayThere set-up form: the options of the two course corrections, which
// the engine reads as settings while a task runs, and a demo of the search
// range and pattern drawn over a game picture.
#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

#include "platform/types.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// The paint box standing for the search square: white, with the demo's dots.
class TRangeShape : public QWidget {
    Q_OBJECT
public:
    explicit TRangeShape(QWidget* parent = nullptr);
    // The square's own picture, drawn on by the demos.
    QImage canvas;
    void fillwhite();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class TStaytheresetup : public QDialog {
    Q_OBJECT
public:
    explicit TStaytheresetup(QWidget* parent = nullptr);

    void FormShow();
    void staythererangeChange();
    void rangeshapePaint();
    void staythereadvancedClick();
    void turbomodeClick();
    void demo1Click();
    void Button2Click();  // Help
    void Button1Click();  // Ok

    // The demos: the points they visit, in order, inside a square of side
    // `side` (the centre first, then every visited point; black or not).
    static std::vector<platform::Point> spiralpath(int side);
    static std::vector<platform::Point> topleftpath(int side);
    void spiraldemo();
    void topleftdemo();
    // A demo is still drawing.
    bool demorunning() const;

    // The square's centre in the "Search Pattern" group.
    static constexpr int kShapeCentreX = 72;
    static constexpr int kShapeCentreY = 130;
    static constexpr int kDemoDot_ms = 5;

    QCheckBox* staytherecheck = nullptr;     // "Use StayThere~"
    QCheckBox* staythereadvanced = nullptr;  // "Use StayThere+"
    QLabel* faillabel1 = nullptr;            // "StayThere+ faliure after"
    QSpinBox* failmax = nullptr;
    QLabel* faillabel2 = nullptr;            // "fails."
    QCheckBox* turbomode = nullptr;
    QSpinBox* staythererange = nullptr;
    QRadioButton* spiralcheck = nullptr;
    QRadioButton* topleftcheck = nullptr;
    QSpinBox* spacing = nullptr;
    QGroupBox* patterngroup = nullptr;  // "Search Pattern"
    QLabel* Image1 = nullptr;
    TRangeShape* rangeshape = nullptr;
    QPushButton* demo1 = nullptr;    // "Demo"
    QPushButton* Button2 = nullptr;  // "Help"
    QPushButton* Button1 = nullptr;  // "Ok"

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Draws the next probed point of the running demo.
    void demostep();
    void startdemo(std::vector<platform::Point> path);

    QTimer* demotimer_ = nullptr;
    std::vector<platform::Point> demopath_;
    std::size_t demonext_ = 0;
    int demospacing_ = 1;
};

inline TStaytheresetup* Staytheresetup = nullptr;
