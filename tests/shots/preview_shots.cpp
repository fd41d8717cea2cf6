// Shows the screenshot windows as a user sees them, for looking at them by
// eye (screenshots under a virtual display).
//   preview_shots toolbar|caption|viewer [FOLDER] [GAMEX GAMEY]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "services/picviewunit.h"
#include "services/screenshotunit.h"
#include "services/screenviewerunit.h"
#include "services/wiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::install(platform::makeDefault());
    const std::string what = argc > 1 ? argv[1] : "toolbar";
    const QString folder = argc > 2 ? QString(argv[2]) : QString("/tmp");
    wiring::linkforms();
    TRune rune;
    Rune = &rune;
    Tpicview preview;
    picview = &preview;
    Tscreenshotform toolbar;
    screenshotform = &toolbar;
    toolbar.dir->setText(folder);
    gamex = argc > 4 ? std::atoi(argv[3]) : 137;
    gamey = argc > 4 ? std::atoi(argv[4]) : 91;
    if (what == "toolbar") {
        toolbar.show();
    } else if (what == "caption") {
        toolbar.usecaptionscheck->setChecked(true);
        QTimer::singleShot(300, [&] {
            preview.thecaption->setText("Enter Caption Here");
            toolbar.ToolButton2Click();
            app.quit();
        });
    } else {
        auto* viewer = new Tscreenviewer();
        viewer->files.setDirectory(folder);
        viewer->show();
    }
    return app.exec();
}
