// Shows the screenshot windows as a user sees them, for looking at them by
// eye (screenshots under a virtual display).
//   preview_shots toolbar|caption|viewer|overgame [FOLDER] [GAMEX GAMEY]
// overgame: a game-like picture at the game origin with the tool bar over it;
// saves what the screen shows as FOLDER/screen.png, then takes a cropped shot
// (its picture also as FOLDER/shot.png).
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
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
    // Without arguments the tool shows the tool bar and uses /tmp as the folder.
    const std::string what = argc > 1 ? argv[1] : "toolbar";
    const QString folder = argc > 2 ? QString(argv[2]) : QString("/tmp");
    wiring::linkforms();
    TRune rune;
    // The globals point at these stack objects, which live until main returns, after app.exec()
    // ends.
    Rune = &rune;
    Tpicview preview;
    picview = &preview;
    Tscreenshotform toolbar;
    screenshotform = &toolbar;
    toolbar.dir->setText(folder);
    // The game origin is taken from the arguments only when both are given; otherwise it is 137,
    // 91.
    gamex = argc > 4 ? std::atoi(argv[3]) : 137;
    gamey = argc > 4 ? std::atoi(argv[4]) : 91;
    if (what == "toolbar") {
        toolbar.show();
    } else if (what == "caption") {
        toolbar.usecaptionscheck->setChecked(true);
        // The shot is taken 300 ms after the event loop starts, with the caption option on, and
        // then the program quits.
        QTimer::singleShot(300, [&] {
            preview.thecaption->setText("Enter Caption Here");
            toolbar.ToolButton2Click();
            app.quit();
        });
    } else if (what == "overgame") {
        QPixmap scene(512, 344);
        QPainter painter(&scene);
        // The scene is filled with 8-pixel squares whose colour depends on their position, so a
        // crop shows where it was taken from.
        for (int y = 0; y < 344; y += 8)
            for (int x = 0; x < 512; x += 8)
                painter.fillRect(x, y, 8, 8, QColor((x * 37 / 8 + y * 11 / 8) % 256, (y * 53 / 8 + 40) % 256, 90 + x / 4 % 160));
        painter.setPen(Qt::white);
        painter.setFont(QFont("Sans", 28, QFont::Bold));
        painter.drawText(scene.rect(), Qt::AlignCenter, "GAME VIEW");
        painter.end();
        auto* game = new QLabel();
        game->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        game->setPixmap(scene);
        // A frameless window placed exactly at the game origin stands in for the game.
        game->setGeometry(gamex, gamey, 512, 344);
        game->show();
        // Cropping is on, there is no replay wait, and format index 4 is selected.
        rune.cropimages->setChecked(true);
        toolbar.replaytime->setValue(0);
        toolbar.format->setCurrentIndex(4);
        QTimer::singleShot(300, [&] {
            toolbar.show();
            // The tool bar appears 200, 80 inside the game picture, so the screen capture shows it
            // over the game.
            toolbar.move(gamex + 200, gamey + 80);
        });
        // The 1200 ms wait lets both windows be drawn before the whole screen is saved. The
        // cropped shot is then taken and saved.
        QTimer::singleShot(1200, [&, folder] {
            platform::Frame screen;
            platform::screen().capture(0, 0, platform::screen().width(), platform::screen().height(), screen);
            frametoimage(screen).save(folder + "/screen.png");
            toolbar.ToolButton2Click();
            toolbar.Image1.save(folder + "/shot.png");
            app.quit();
        });
    } else {
        // Any other mode opens the viewer on the folder.
        auto* viewer = new Tscreenviewer();
        viewer->files.setDirectory(folder);
        viewer->show();
    }
    return app.exec();
}
