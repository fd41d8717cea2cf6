// The StayThere set-up form: the options of the two course corrections.
#pragma once

#include <QDialog>

class TStaytheresetup : public QDialog {
    Q_OBJECT
public:
    explicit TStaytheresetup(QWidget* parent = nullptr);
};

inline TStaytheresetup* Staytheresetup = nullptr;
