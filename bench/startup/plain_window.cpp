// The anchor of the start-up benchmark: a plain Qt Widgets window with the
// least a real window has, a line of text and a button, built with the same
// Qt and flags as the programs.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Plain window");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("A plain window"));
    layout->addWidget(new QPushButton("Close"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
