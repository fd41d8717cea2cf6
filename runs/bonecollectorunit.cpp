#include "runs/bonecollectorunit.h"

Tbonecollector::Tbonecollector(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Bone Collector");
}
