// The advanced settings form: options that other parts of the program read as
// plain form state while a task runs.
#pragma once

#include <QDialog>

class QCheckBox;

class TSettings : public QDialog {
    Q_OBJECT
public:
    explicit TSettings(QWidget* parent = nullptr);

    void helpbuttonClick();
    void btnOkClick();

    QCheckBox* showlog = nullptr;            // "Show Log Window"
    QCheckBox* infodownloadcheck = nullptr;  // "No InfoDownload"
    QCheckBox* positionfix = nullptr;        // "Position window fix"
    QCheckBox* relogonmultirock = nullptr;   // "Allow ReLogon with multiple rock mining"
};

inline TSettings* Settings = nullptr;
