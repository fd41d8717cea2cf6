#include "services/statranking.h"

Tstats::Tstats(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Stat Ranking");
}
