// Shows the StayThere set-up form (with a demo running) and the two queue
// forms with a few items queued, for looking at them by eye (screenshots under
// a virtual display).
//   preview_setupforms
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include "engine/runeunit.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/staythereunit.h"
#include "services/wiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    wiring::linkforms();
    TRune rune;
    TStaytheresetup stay;
    Tautosmithform smith;
    TAutoCraft craft;
    Staytheresetup = &stay;
    autosmithform = &smith;
    AutoCraft = &craft;

    stay.move(10, 10);
    stay.show();
    smith.move(380, 10);
    smith.show();
    craft.move(380, 440);
    craft.show();
    QTimer::singleShot(300, [&] {
        for (const char* item : {"Dagger", "Long Sword (2)", "Arrow-Heads"}) {
            smith.SmithTree->setCurrentItem(smith.node(item));
            smith.Button1->click();
        }
        for (const char* item : {"Pot", "Bowl", "Pie dish"}) {
            craft.craftlist->setCurrentItem(craft.craftlist->findItems(item, Qt::MatchExactly).front());
            craft.Button1->click();
        }
        stay.staythererange->setValue(60);
        stay.demo1->click();
    });
    return app.exec();
}
