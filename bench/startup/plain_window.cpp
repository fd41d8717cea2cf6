// The anchor of the start-up benchmark: a plain Qt Widgets window and nothing
// else, built with the same Qt and flags as the programs.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Plain window");
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
