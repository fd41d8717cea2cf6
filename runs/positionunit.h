// The positioning window: a see-through frame that the user lays exactly over
// the game view when the game cannot be found on the screen by itself.
#pragma once

#include "runs/seethrough.h"

class Trunepos : public seethrough::Window {
    Q_OBJECT
public:
    explicit Trunepos(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 515;
    static constexpr int kClientHeight = 339;
};

inline Trunepos* runepos = nullptr;
