// The stat ranking form: the shared ranking of players' skill levels.
#pragma once

#include <QWidget>

class Tstats : public QWidget {
    Q_OBJECT
public:
    explicit Tstats(QWidget* parent = nullptr);
};

inline Tstats* stats = nullptr;
