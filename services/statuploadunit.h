// The stat upload form: the levels just read off the game, sent to the shared ranking.
#pragma once

#include <QWidget>

class Tstatupload : public QWidget {
    Q_OBJECT
public:
    explicit Tstatupload(QWidget* parent = nullptr);
};

inline Tstatupload* statupload = nullptr;
