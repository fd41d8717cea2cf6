// The About box: the program's name and version. It frees itself when closed,
// so every opening creates a new one.
#pragma once

#include <QDialog>

class QLabel;

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget* parent = nullptr);
    ~Taboutform() override;

    QLabel* maintitle = nullptr;    // "The Grindolet"
    QLabel* mainversion = nullptr;  // "Version major.minor"
};

// The latest About box, while it is open.
inline Taboutform* aboutform = nullptr;
