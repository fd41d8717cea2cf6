// Shows the main window as a user sees it, with a mode chosen, for looking at
// it by eye (screenshots under a virtual display).
//   preview_mainwindow [mode] [tab] [showlog]
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

#include "engine/runeunit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int choice = argc > 1 ? std::atoi(argv[1]) : -1;
    const int tab = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool showlog = argc > 3 && std::atoi(argv[3]) != 0;
    if (showlog) links.showlog = [] { return true; };
    TRune rune;
    rune.show();
    QTimer::singleShot(300, [&] {
        rune.ChoiceBox->setCurrentIndex(choice);
        rune.PageControl1->setCurrentIndex(tab);
        rune.ChoiceBoxChange();
        rune.logadd("Mining begin");
        if (std::getenv("PREVIEW_DEBUG"))
            for (QWidget* w : rune.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                qInfo("%s %d,%d %dx%d hidden=%d", qPrintable(w->objectName()), w->x(), w->y(), w->width(), w->height(), w->isHidden());
        if (std::getenv("PREVIEW_DEBUG"))
            qInfo("window %d,%d %dx%d client %d,%d", rune.x(), rune.y(), rune.width(), rune.height(), rune.centralWidget()->y(), rune.centralWidget()->height());
    });
    return app.exec();
}
