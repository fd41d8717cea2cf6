// Shows the windows that users meet first, with their texts filled as a user
// sees them, for looking at them by eye (screenshots under a virtual display).
//   preview_windows main TAB | bankrun | roadmap | stats | staywarn | monsters | mapedit | mapdone |
//                   launcher | notstarted | staythere
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "companion/mainform.h"
#include "companion/mapfile.h"
#include "companion/monsterunit.h"
#include "companion/runescapemapunit.h"
#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "runs/bankrununit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/statranking.h"
#include "support/httpserver.h"
#include "services/wiring.h"

namespace {

// Builds one ranking record with CR LF after each line: the machine, then kStatCount numbers
// starting at base and rising by 3, then the name. Example: base 12 gives 12, 15, 18 and so on.
std::string rankingRecord(const std::string& machine, int base, const std::string& name) {
    std::string text = machine + "\r\n";
    for (int i = 0; i < kStatCount; ++i) text += std::to_string(base + i * 3) + "\r\n";
    return text + name + "\r\n";
}

// Binary mode writes the text's bytes unchanged, line endings included.
void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::install(platform::makeDefault());
    const std::string what = argc > 1 ? argv[1] : "main";
    QTemporaryDir folder;
    // The program folder is a temporary directory that is removed when main returns, so files the
    // windows or this preview write there do not outlast the run.
    platform::setProgramDir(folder.path().toStdString());
    // Local HTTP server; only the stats preview gives it anything to serve.
    testsupport::HttpServer server;

    links.showlog = [] { return true; };
    wiring::linkforms();
    TRune rune;
    // Other forms are created only after the global Rune points at this main window.
    Rune = &rune;
    // Owns the extra form that the chosen preview creates and deletes it after the event loop
    // ends.
    std::unique_ptr<QWidget> form;

    if (what == "main") {
        rune.ChoiceBox->setCurrentIndex(0);
        rune.ChoiceBoxChange();
        // Lines logged before the window first shows, as at a task's start.
        for (int i = 1; i <= 30; ++i) rune.logadd("Mining line " + std::to_string(i));
        rune.logadd("Action stopped");
        rune.Passwordbox->setText("secret");
        rune.show();
        const int tab = argc > 2 ? std::atoi(argv[2]) : 0;
        // The tab switch waits 300 ms so the window has been shown first. The index comes from the
        // second argument, and atoi gives 0 for text that is not a number.
        QTimer::singleShot(300, [&rune, tab] {
            rune.PageControl1->setCurrentIndex(tab);
            rune.ChoiceBoxChange();
        });
    } else if (what == "bankrun") {
        rune.show();
        bankrun = new Tbankrun();
        form.reset(bankrun);
        bankrun->show();
    } else if (what == "roadmap") {
        rune.show();
        Roadmapform = new TRoadmapform();
        form.reset(Roadmapform);
        Roadmapform->show();
    } else if (what == "stats") {
        // The site list has a header, a base address and a data folder, then kSiteAddressCount
        // addresses; only the stat-ranking slot points at this server, and a 0 line follows the
        // list.
        std::string list = std::string(kSiteListHeader) + "\r\nhttp://base.example/\r\ndata/\r\n";
        for (int i = 0; i < kSiteAddressCount; ++i)
            list += (i == kSiteStatRanking ? server.url("/stats.tmp") : "http://site.example/" + std::to_string(i)) + "\r\n";
        server.serve("/addrv2.inf", list + "0\r\n");
        // The second record is keyed to GetDriveSerial(), so it carries this machine's own
        // identifier beside the record for machine "1".
        server.serve("/stats.tmp", rankingRecord("1", 12, "Kestrel") + rankingRecord(GetDriveSerial(), 40, "Miner"));
        SiteListAddress = server.url("/addrv2.inf");
        rune.show();
        stats = new Tstats();
        form.reset(stats);
        stats->show();
    } else if (what == "staywarn") {
        rune.show();
        QTimer::singleShot(300, [&rune] { rune.warnaboutst(); });
    } else if (what == "monsters") {
        auto* monsters = new tomevault::TMonsters();
        form.reset(monsters);
        monsters->show();
        QTimer::singleShot(300, [monsters] {
            monsters->Monsterdownloadlink->setText("New Monster information downloaded!");
            monsters->Monsterok->show();
        });
    } else if (what == "mapedit") {
        // The map file is written before the map window is created, so it is in place when the
        // window opens.
        std::filesystem::create_directories(folder.path().toStdString() + "/maps");
        std::vector<std::string> description;
        for (int i = 1; i <= 14; ++i) description.push_back("Description line " + std::to_string(i) + " of the map.");
        write(folder.path().toStdString() + "/maps/main.wrld",
              tomevault::writeMapFile("BLANK", "BLANK", description, {}));
        auto* map = new tomevault::Trunescapemap();
        tomevault::runescapemap = map;
        form.reset(map);
        map->resize(760, 520);
        map->show();
        // Editing mode and the resize handler run 500 ms after show, once the window has been
        // shown at its set size.
        QTimer::singleShot(500, [map] {
            map->setEditing(true);
            map->FormResize();
        });
    } else if (what == "mapdone") {
        auto* map = new tomevault::Trunescapemap();
        form.reset(map);
        map->show();
        // doProgress(100, 100) brings the window into its finished-download state, with done equal
        // to total.
        QTimer::singleShot(300, [map] { map->doProgress(100, 100); });
    } else if (what == "staythere") {
        auto* setup = new TStaytheresetup();
        form.reset(setup);
        setup->show();
    } else if (what == "launcher") {
        auto* launcher = new tomevault::Tmainform();
        form.reset(launcher);
        launcher->show();
    } else if (what == "notstarted") {
        rune.show();
        QTimer::singleShot(300, [] {
            platform::MessageRequest request;
            request.kind = platform::DialogKind::Warning;
            request.caption = "Grindolet";
            // The warning ends with the program folder, which here is the temporary one.
            request.text = std::string(menus::kCompanionNotStarted) + platform::programDir();
            platform::dialogs().message(request);
        });
    }
    // Runs until the application quits. Locals are then destroyed in reverse order: form before
    // rune, and the server and folder after both.
    return app.exec();
}
