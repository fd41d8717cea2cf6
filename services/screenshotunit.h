// The screenshot tool bar.
#pragma once

#include <QWidget>

class Tscreenshotform : public QWidget {
    Q_OBJECT
public:
    explicit Tscreenshotform(QWidget* parent = nullptr);
};

inline Tscreenshotform* screenshotform = nullptr;
