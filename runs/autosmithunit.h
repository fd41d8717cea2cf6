// The smithing queue: the items to smith, in order, become the task's click targets.
#pragma once

#include <QWidget>

class Tautosmithform : public QWidget {
    Q_OBJECT
public:
    explicit Tautosmithform(QWidget* parent = nullptr);
};

inline Tautosmithform* autosmithform = nullptr;
