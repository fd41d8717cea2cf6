// The Netwisp tab: the game's play page inside the main window.
#include <QTabWidget>

#include "engine/runeunit.h"
#include "engine/webbrowser.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"

namespace {
constexpr int kBrowserWidth = 700;
constexpr int kBrowserHeight = 742;
}  // namespace

void TRune::activatenetwispbtnClick() {
    if (!TWebBrowser::canstart()) {
        showmessage("The game page cannot be shown while the Grindolet runs with the superuser's rights.",
                    platform::DialogKind::Warning);
        return;
    }
    if (const std::string problem = web->start(); !problem.empty()) {
        showmessage(problem, platform::DialogKind::Warning);
        return;
    }
    // The browser stands right of the tabs; the window widens to hold it.
    web->setGeometry(PageControl1->x() + PageControl1->width(), 0, kBrowserWidth, kBrowserHeight);
    web->show();
    fitToControls();

    platform::centreOnScreen(this);
    webactive = true;
    web->navigate(playpageaddress);
}
