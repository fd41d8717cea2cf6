#include "services/picviewunit.h"

Tpicview::Tpicview(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Screenshot");
}
