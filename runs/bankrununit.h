// The bank run form: sites, walking colours and reference pictures of the walking runs.
#pragma once

#include <QWidget>

class Tbankrun : public QWidget {
    Q_OBJECT
public:
    explicit Tbankrun(QWidget* parent = nullptr);
};

inline Tbankrun* bankrun = nullptr;
