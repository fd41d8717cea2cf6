// The positioning window, for when the locator cannot find the game: a frame
// the user can see through and drag until it sits on the game view, whose
// place then becomes the game origin.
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
