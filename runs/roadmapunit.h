// The road map: walks the character from town to town.
#pragma once

#include <QWidget>

class TRoadmapform : public QWidget {
    Q_OBJECT
public:
    explicit TRoadmapform(QWidget* parent = nullptr);
};

inline TRoadmapform* Roadmapform = nullptr;
