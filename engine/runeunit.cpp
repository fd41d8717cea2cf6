// The main window: creation and destruction.
#include "engine/runeunit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/platform.h"

TRune::TRune(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Grindolet");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    instruct = new QLabel("Press Start to begin.", central);
    instruct->setObjectName("instruct");
    Logwin = new QPlainTextEdit(central);
    Logwin->setObjectName("Logwin");
    Logwin->setReadOnly(true);
    Logwin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Logwin->hide();
    layout->addWidget(instruct);
    layout->addWidget(Logwin);
    setCentralWidget(central);

    delaytimer.setOnTimer([this] { delaytimerTimer(); });

    // Creation order of the old form: screen surface first, then the state.
    makescreencanvas();
    fighting = false;
    autoupdatelastcheck = today();
    lastaddate = today();
    relogonref = 0;
    minuteref = 0;
    minutesecs = 20;
    diagwordpos = 0;
    pixelwarned = false;
    altposlogged = false;
    minutemins = 1;
    lastprobex = 0;
    lastprobey = 0;
    customarea.left = 0;
    swapbuttons = platform::input().buttonsSwapped();
    currenttarget = -1;
    screendc = true;
    if (Rune == nullptr) Rune = this;
}

TRune::~TRune() {
    screencanvas = false;
    screendc = false;
    if (Rune == this) Rune = nullptr;
}
