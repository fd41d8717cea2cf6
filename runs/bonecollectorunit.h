// The bone collector form: how often to bury bones and where to look for them.
#pragma once

#include <QDialog>

class Tbonecollector : public QDialog {
    Q_OBJECT
public:
    explicit Tbonecollector(QWidget* parent = nullptr);
};

inline Tbonecollector* bonecollector = nullptr;
