#include "runs/roadmapunit.h"

TRoadmapform::TRoadmapform(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Roadmap Navigation");
}
