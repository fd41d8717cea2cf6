// The crafting queue: the pottery items to make, in order, become the task's click targets.
#pragma once

#include <QWidget>

class TAutoCraft : public QWidget {
    Q_OBJECT
public:
    explicit TAutoCraft(QWidget* parent = nullptr);
};

inline TAutoCraft* AutoCraft = nullptr;
