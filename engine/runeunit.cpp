// The main window: creation, first paint, closing and destruction.
#include "engine/runeunit.h"
#include "engine/webbrowser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include "engine/runeunit_layout.h"
#include "engine/runeunit_pictures.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"

TRune::TRune(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Rune");
    setWindowTitle("Grindolet");
    // Single border with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (Rune == nullptr) Rune = this;

    buildform();
    loadpictures();

    delaytimer.setOnTimer([this] { delaytimerTimer(); });
    Timer1.setInterval(5000);
    Timer1.setOnTimer([this] { Timer1Timer(); });
    pauseenabletimer.setInterval(200);
    pauseenabletimer.setOnTimer([this] { pauseenabletimerTimer(); });
    stoplooktimer.setInterval(TaskStop::kLook_ms);
    stoplooktimer.setOnTimer([this] { stoplooktimerTimer(); });
    SuperClickTimer.setInterval(200);
    diagtimer.setInterval(100);
    binddiagmode();

    // Sliders and check boxes run their handling on every change, from code too;
    // the mode list and the page control only on the user's choice.
    connect(ChoiceBox, &QComboBox::activated, this, [this] { ChoiceBoxChange(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(invfullbar, &QSlider::valueChanged, this, [this] { invfullbarChange(); });
    connect(invfullcheck, &QCheckBox::toggled, this, [this] { invfullcheckClick(); });
    connect(speed, &QSlider::valueChanged, this, [this] { speedChange(); });
    connect(delay, &QSlider::valueChanged, this, [this] { delayChange(); });
    connect(fishdelay, &QSlider::valueChanged, this, [this] { fishdelayChange(); });
    connect(Markbutton, &QPushButton::clicked, this, [this] { MarkbuttonClick(); });
    connect(positionbutton, &QPushButton::clicked, this, [this] { positionbuttonClick(positionbutton); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connect(screenshotmode, &QPushButton::clicked, this, [this] { screenshotmodeClick(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(activatenetwispbtn, &QPushButton::clicked, this, [this] { activatenetwispbtnClick(); });
    bindautotrain();
    bindlongruns();

    // ---- creation: random seed, counters, help pages; the first paint and
    // the first Start rely on all of them being set ----
    fighting = false;
    Randomize(static_cast<std::uint32_t>(platform::clock().tickMs() ^ static_cast<std::int64_t>(platform::clock().now() * 86400000.0)));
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
    drpSmeltBar->setCurrentIndex(0);
    autoattacktype->setCurrentIndex(0);
    customarea.left = 0;
    swapbuttons = platform::input().buttonsSwapped();
    taskstop.setswapped(swapbuttons);
    currenttarget = -1;
    extracthelp();

    // The first tab's sheet is kFirstSheetHeight high; the boxes below start under the tabs.
    const int tabbar = PageControl1->tabBar()->sizeHint().height();
    PageControl1->resize(pagewidth_, layout::kFirstSheetHeight + tabbar + 4);
    autocustompanel->move(autocustompanel->x(), PageControl1->y() + PageControl1->height());
    web->resize(700, 742);

    stackboxes();  // no mode yet: the window fits the boxes as they stand
    platform::centreOnScreen(this);
}

TRune::~TRune() {
    // The timers stop before the window they report to goes away.
    Timer1.setEnabled(false);
    pauseenabletimer.setEnabled(false);
    stoplooktimer.setEnabled(false);
    delaytimer.setEnabled(false);
    if (Rune == this) Rune = nullptr;
}

void TRune::extracthelp() {
    if (links.writehelpfiles) links.writehelpfiles();
}

void TRune::loadpictures() {
    const struct {
        TImage* image;
        const char* name;
    } own[] = {
        {&welcometors, "welcometors"}, {&clickonoption, "clickonoption"}, {&clicktoclose, "clicktoclose"},
        {&Activatein14days, "Activatein14days"}, {&combat, "combat"}, {&net, "net"}, {&lure, "lure"},
        {&cage, "cage"}, {&harpoon, "harpoon"}, {&bait, "bait"}, {&softclay, "softclay"}, {&water, "water"},
        {&jug, "jug"}, {&clay, "clay"}, {&take, "take"}, {&attackimage, "attackimage"}, {&steal, "steal"},
        {&Stall, "Stall"},
    };
    for (const auto& slot : own) loadtemplate(*slot.image, slot.name);
    showpanelpicture(bonecollectorpicture, "bonecollectorpanel");
    showpanelpicture(woodcutpicture, "woodcutpanel");
    showpanelpicture(tomevault, "tomevault");
}

TImage* TRune::settingsimage(const std::string& name) {
    if (links.settingsimage)
        if (const std::optional<TImage*> image = links.settingsimage(name)) return *image;
    // Until the advanced settings form holds them, the engine keeps its own copies.
    auto [it, added] = ownsettingsimages_.try_emplace(name);
    if (added) loadtemplate(it->second, name);
    return &it->second;
}

void TRune::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The page control lays its sheets out only once shown: make the first
    // sheet exactly its height now, and stack the boxes again under it.
    const int sheetheight = AutoActionSheet->height();
    if (sheetheight > 0 && sheetheight != layout::kFirstSheetHeight) {
        PageControl1->resize(PageControl1->width(), PageControl1->height() + layout::kFirstSheetHeight - sheetheight);
        autocustompanel->move(autocustompanel->x(), PageControl1->y() + PageControl1->height());
        stackboxes();
    }
}

void TRune::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        // After the paint: the first paint may hide the window and open forms.
        QMetaObject::invokeMethod(this, [this] { FormPaint(); }, Qt::QueuedConnection);
    }
}

void TRune::FormPaint() {
    if (formpainted_) return;  // once: the paint event unhooks itself
    formpainted_ = true;
    painted_ = true;

    // Replacement pictures beside the program.
    const std::string folder = platform::findNoCase(platform::programDir(), "grindoletsettings");
    const struct {
        const char* file;
        std::initializer_list<const char*> images;
    } replacements[] = {
        {"fish.bmp", {"fish"}},
        {"bonetext.bmp", {"bonetext"}},
        {"bonepic.bmp", {"bonepic"}},
        {"position.bmp", {"topleftofrunescape", "xptopleft"}},
    };
    for (const auto& r : replacements) {
        const std::string path = platform::findNoCase(folder, r.file);
        if (!QFileInfo::exists(QString::fromStdString(path))) continue;
        platform::Frame frame;
        if (!loadpicturefile(path, frame)) continue;
        for (const char* name : r.images)
            if (TImage* image = settingsimage(name)) image->assign(frame);
    }

    const bool keyexists = links.settingskeyexists ? links.settingskeyexists() : true;
    if (links.loadsetup) links.loadsetup();

    if (!keyexists) {
        // First run: the sign-up form leads the user; it shows the main window later.
        if (links.showsignup) {
            hide();
            links.showsignup();
        }
        pagechangebound_ = true;
    } else {
        {
            const QSignalBlocker unbound(PageControl1);
            PageControl1->setCurrentIndex(0);
        }
        pagechangebound_ = true;
        ChoiceBoxChange();
        const bool noinfo = links.infodownloadcheck && links.infodownloadcheck();
        if (today() >= lastaddate + 3 && !noinfo && links.advertrefresh) links.advertrefresh();
    }
}

void TRune::FormClose() {
    if (links.savesetup) links.savesetup();
}

void TRune::closeEvent(QCloseEvent* event) {
    // A task may be waiting inside a handler below us: let every wait return
    // and the task unwind; the window itself is freed after the message loop.
    // What the task holds down is let go before the save, which may ask.
    Timer1.setEnabled(false);
    pauseenabletimer.setEnabled(false);
    stoplooktimer.setEnabled(false);
    platform::inputGate().releaseHeld();
    FormClose();
    platform::beginEnding();
    event->accept();
    QCoreApplication::quit();
}
