// The AutoTrain area window: a see-through frame whose rectangle becomes the
// custom search area of the fighting mode.
#pragma once

#include "runs/seethrough.h"

class Tautotrainarea : public seethrough::Window {
    Q_OBJECT
public:
    explicit Tautotrainarea(QWidget* parent = nullptr);

    static constexpr int kInitialWidth = 512;
    static constexpr int kInitialHeight = 330;
    // Maximizing lays the whole window over the game view instead.
    static constexpr int kGameViewWidth = 512;
    static constexpr int kGameViewHeight = 344;

protected:
    void maximizeRequested() override;
    void changeEvent(QEvent* event) override;
};

inline Tautotrainarea* autotrainarea = nullptr;
