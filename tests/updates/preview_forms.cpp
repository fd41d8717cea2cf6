// Shows the update centre after a check, or the advanced settings form, for
// looking at them by eye (screenshots under a virtual display).
//   preview_forms update|settings
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <string>

#include "services/settingsunit.h"
#include "services/updatecenter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string which = argc > 1 ? argv[1] : "update";
    if (which == "settings") {
        auto* settings = new TSettings();
        settings->show();
        return app.exec();
    }
    auto* center = new Tupdatecenter();
    center->grindoletcurrent->setText("You have version: 5.7.212");
    center->grindoletlatest->setText("The latest version is: 5.7.213");
    center->tomevaultadvert->setText(updates::kNoCompanionAdvert);
    center->tomevaultcurrent->setText("You have version: Unknown");
    center->tomevaultlatest->setText("The latest version is: 2.1.5");
    center->PageControl1->setCurrentIndex(0);
    center->PageControl1->show();
    center->bar->show();
    center->doProgress(200, 87);
    center->show();
    return app.exec();
}
