// The screenshot preview, with its optional caption.
#pragma once

#include <QDialog>

class Tpicview : public QDialog {
    Q_OBJECT
public:
    explicit Tpicview(QWidget* parent = nullptr);
};

inline Tpicview* picview = nullptr;
