// Tomevault: the launcher, the world map, the monster list and the About box.
#include <QApplication>

#include <cstdio>

#include "companion/mainform.h"
#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/runescapemapunit.h"
#include "platform/platform.h"
#include "services/versionstamp.h"

// The main program's update centre reads this to offer a newer companion.
GRINDOLET_VERSION_STAMP("1.0.0.0")

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tomevault");
    QApplication::setApplicationDisplayName("Tomevault");
    QApplication::setOrganizationName("Grindolet");
    platform::install(platform::makeDefault());
    tomevault::loadConfig();
    tomevault::siteRandom();  // seeded once, at start

    tomevault::Tmainform launcher;
    tomevault::mainform = &launcher;
    tomevault::Trunescapemap worldMap;
    tomevault::runescapemap = &worldMap;
    tomevault::TMonsters monsters;
    tomevault::Monsters = &monsters;
    tomevault::TAbout about;
    tomevault::About = &about;

    launcher.show();
    const int result = QApplication::exec();
    tomevault::About = nullptr;
    tomevault::Monsters = nullptr;
    tomevault::runescapemap = nullptr;
    tomevault::mainform = nullptr;
    return result;
}
