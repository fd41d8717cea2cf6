// Shows the main window as a user sees it, with a mode chosen, for looking at
// it by eye (screenshots under a virtual display).
//   preview_mainwindow [mode] [tab] [showlog]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTimer>
#include <cstdlib>

#include "engine/runeunit.h"
#include "services/wiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Arguments are mode index, tab index and a nonzero flag for the log; atoi yields 0 for text
    // that is not a number, and a missing mode gives -1, which leaves the combo box with no item
    // chosen.
    const int choice = argc > 1 ? std::atoi(argv[1]) : -1;
    const int tab = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool showlog = argc > 3 && std::atoi(argv[3]) != 0;
    // Set before the forms are linked and the main window is built, so the window is made with the
    // log shown.
    if (showlog) links.showlog = [] { return true; };
    wiring::linkforms();
    TRune rune;
    rune.show();
    // Deferred 300 ms into the event loop so the choices apply to a window already shown.
    QTimer::singleShot(300, [&] {
        rune.ChoiceBox->setCurrentIndex(choice);
        rune.PageControl1->setCurrentIndex(tab);
        // Called directly, as a user's change of mode would, so the chosen mode's layout takes
        // effect.
        rune.ChoiceBoxChange();
        rune.logadd("Mining begin");
        // Any value of the variable, even an empty one, fills the tabs.
        if (std::getenv("PREVIEW_INUSE")) {  // the long-run tabs as a user fills them
            rune.Autologbox->setChecked(true);
            rune.Usernamebox->setText("Miner");
            rune.Passwordbox->setText("secret");
            rune.relogontrackbar->setValue(90);
            rune.membercheck->setChecked(true);
            rune.ColourTree->expandAll();
            rune.ColourTree->setCurrentItem(rune.ColourTree->topLevelItem(1)->child(1));
            rune.Edit1->setPlainText("Selling coal 50% off!");
            rune.autoselldelay->setValue(12);
            rune.instruct2->setText("Hold down the right mouse button to stop");
            rune.minutetimercheck->setChecked(true);
            rune.Minutetimertrackbar->setValue(95);
            rune.customlist->addItems({"Left X:410, Y:225", "Right X:410, Y:225"});
        }
        // Prints each direct child of the central widget with its place, size and hidden state.
        if (std::getenv("PREVIEW_DEBUG"))
            for (QWidget* w : rune.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                qInfo("%s %d,%d %dx%d hidden=%d", qPrintable(w->objectName()), w->x(), w->y(), w->width(), w->height(), w->isHidden());
        if (std::getenv("PREVIEW_DEBUG"))
            qInfo("window %d,%d %dx%d client %d,%d", rune.x(), rune.y(), rune.width(), rune.height(), rune.centralWidget()->y(), rune.centralWidget()->height());
    });
    return app.exec();
}
