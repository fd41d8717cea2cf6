#include "services/statuploadunit.h"

Tstatupload::Tstatupload(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Stat Uploader");
}
