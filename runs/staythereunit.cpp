#include "runs/staythereunit.h"

TStaytheresetup::TStaytheresetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle("StayThere Setup and Controls");
}
