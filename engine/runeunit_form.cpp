// The main window's controls: the menu, the seven tabs, the mode panels of the
// first tab and the group boxes below the tabs. Places are fixed, because the
// mode panels are moved to fixed places by mode; the window fits itself to what is visible (see ChoiceBoxChange).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "engine/runeunit.h"
#include "engine/runeunit_layout.h"
#include "engine/webbrowser.h"

const char* const kModeNames[kModeCount] = {
    "Rockpick",    "AutoCook",  "AutoSmelt",     "AutoFish",       "AutoBusyServer", "AutoClaySoften",
    "AutoCraft",   "AutoSmith", "AutoTrain",     "AutoCustom",     "Bone Collector", "AutoWoodCut",
    "AutoClick",   "AutoPickup", "Random Mine",  "AutoThief"};

namespace {

constexpr int kTabRowFrame = 4;

// The main window's look beside the platform's: tabs with half the room
// beside their captions, so that a row of them stays short, and a password
// shown as "*".
class FormStyle : public QProxyStyle {
public:
    FormStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// One for the whole run; the application owns it.
QStyle* formstyle() {
    static QPointer<FormStyle> style;
    if (style.isNull()) {
        style = new FormStyle();
        style->setParent(qApp);
    }
    return style;
}

template <typename W>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    return w;
}

template <typename W>
W* make(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* w = make<W>(parent, name, left, top, width, height);
    w->setText(caption);
    return w;
}

QGroupBox* makebox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* box = make<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(caption);
    return box;
}

QSlider* makeslider(QWidget* parent, const char* name, int minimum, int maximum, int position, int left, int top, int width) {
    auto* slider = make<QSlider>(parent, name, left, top, width, layout::kSliderHeight);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(position);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    return slider;
}

QWidget* makepanel(QWidget* parent, const char* name) {
    return make<QWidget>(parent, name, layout::kPanelLeft, layout::kPanelTop, layout::kPanelWidth, layout::kPanelHeight);
}

QLabel* makepicture(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* picture = make<QLabel>(parent, name, left, top, width, height);
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

}  // namespace

void TRune::buildmenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        return action;
    };
    QMenu* file = MainMenu1->addMenu("File");
    file->setObjectName("File1");
    Exit1 = item(file, "Exit1", "Exit");

    QMenu* options = MainMenu1->addMenu("Options");
    options->setObjectName("Options1");
    Settings1 = item(options, "Settings1", "General Settings");
    BankrunandBedrunsettings1 = item(options, "BankrunandBedrunsettings1", "Bank Run and Bed Run settings");
    BoneCollectorSettings1 = item(options, "BoneCollectorSettings1", "Bone Collector Settings");
    StayThereSettings1 = item(options, "StayThereSettings1", "StayThere Settings");
    options->addSeparator();
    Resetsettingstodefault1 = item(options, "Resetsettingstodefault1", "Reset settings to default");

    QMenu* functions = MainMenu1->addMenu("Functions");
    functions->setObjectName("Functions1");
    SuperclickMode1 = item(functions, "SuperclickMode1", "Superclick Mode");
    SuperclickMode1->setCheckable(true);
    RoadmapAutoWalk1 = item(functions, "RoadmapAutoWalk1", "Roadmap (AutoWalk)");

    QMenu* help = MainMenu1->addMenu("Help");
    help->setObjectName("Help1");
    Help2 = item(help, "Help2", "Grindolet Help");
    help->addSeparator();
    BasicMiningGuide1 = item(help, "BasicMiningGuide1", "Basic Mining Guide");
    FrequentlyAskedQuestions1 = item(help, "FrequentlyAskedQuestions1", "Frequently Asked Questions");
    DiscussionForums1 = item(help, "DiscussionForums1", "Discussion Forums");
    GrindoletWebsite1 = item(help, "GrindoletWebsite1", "Grindolet Website");
    help->addSeparator();
    Checkforupdates1 = item(help, "Checkforupdates1", "Check for updates");
    Newslettersignupleave1 = item(help, "Newslettersignupleave1", "Newsletter signup/leave");
    Emailme1 = item(help, "Emailme1", "Email me");
    help->addSeparator();
    About1 = item(help, "About1", "About");
}

void TRune::buildfirsttab() {
    using namespace layout;
    QWidget* sheet = AutoActionSheet;

    // The right column: the mode list and the two buttons.
    const int columnwidth = pagewidth_ - kColumnLeft - 12;
    Label1 = make<QLabel>(sheet, "Label1", "I want to..", kColumnLeft, 2, columnwidth, 16);
    ChoiceBox = make<QComboBox>(sheet, "ChoiceBox", kColumnLeft, 20, columnwidth, 24);
    for (const char* name : kModeNames) ChoiceBox->addItem(name);
    ChoiceBox->setMaxVisibleItems(kModeCount);
    ChoiceBox->setCurrentIndex(-1);
    ChoiceBox->setPlaceholderText("(choose a task)");
    positionbutton = make<QPushButton>(sheet, "positionbutton", "Position", kColumnLeft, 50, columnwidth, 26);
    Markbutton = make<QPushButton>(sheet, "Markbutton", "Start", kColumnLeft, 80, columnwidth, 26);

    instruct = make<QLabel>(sheet, "instruct", "Click Start to begin.", kPanelLeft, kInstructTop, pagewidth_ - 12, 20);
    instruct->setFrameShape(QFrame::StyledPanel);
    instruct->setContentsMargins(4, 0, 4, 0);

    // Speed and repeat delay (every mode without a panel of its own).
    SpeedPanel = makepanel(sheet, "SpeedPanel");
    actioncaption = make<QLabel>(SpeedPanel, "actioncaption", "Action Speed (5):", 0, 0, kPanelWidth, 16);
    speed = makeslider(SpeedPanel, "speed", 0, 10, 5, 0, 16, kPanelWidth);
    delaycaption = make<QLabel>(SpeedPanel, "delaycaption", "Repeat delay (2s):", 0, 50, kPanelWidth, 16);
    delay = makeslider(SpeedPanel, "delay", -2, 10, 2, 0, 66, kPanelWidth);

    // Fishing: delay and what to fish with.
    AutoFishpanel = makepanel(sheet, "AutoFishpanel");
    fishcaption = make<QLabel>(AutoFishpanel, "fishcaption", "Repeat delay (2s):", 0, 0, kPanelWidth, 16);
    fishdelay = makeslider(AutoFishpanel, "fishdelay", -2, 10, 2, 0, 16, kPanelWidth);
    const int half = kPanelWidth / 2;
    autonet = make<QRadioButton>(AutoFishpanel, "autonet", "Net", 0, 46, half, 19);
    autolure = make<QRadioButton>(AutoFishpanel, "autolure", "Lure", 0, 65, half, 19);
    autocage = make<QRadioButton>(AutoFishpanel, "autocage", "Cage", 0, 84, half, 19);
    autoharpoon = make<QRadioButton>(AutoFishpanel, "autoharpoon", "Harpoon", half, 46, half, 19);
    autobait = make<QRadioButton>(AutoFishpanel, "autobait", "Bait", half, 65, half, 19);
    justleftclick = make<QRadioButton>(AutoFishpanel, "justleftclick", "Left click only", half, 84, half, 19);
    autonet->setChecked(true);

    // Smelting: the bar type.
    pnlSmelt = makepanel(sheet, "pnlSmelt");
    smeltlabel = make<QLabel>(pnlSmelt, "smeltlabel", "Bar Type:", 0, 0, kPanelWidth, 16);
    drpSmeltBar = make<QComboBox>(pnlSmelt, "drpSmeltBar", 0, 18, 140, 24);
    drpSmeltBar->addItem("Bronze");
    drpSmeltBar->setCurrentIndex(-1);

    // Fighting: style, custom area, camera turning.
    AutoTrainpanel = makepanel(sheet, "AutoTrainpanel");
    // Six rows above the status line: 17 pixels each.
    controlled = make<QRadioButton>(AutoTrainpanel, "controlled", "Controlled (+1 of each)", 0, 0, kPanelWidth, 17);
    Aggressive = make<QRadioButton>(AutoTrainpanel, "Aggressive", "Aggressive (+3 strength)", 0, 17, kPanelWidth, 17);
    Accurate = make<QRadioButton>(AutoTrainpanel, "Accurate", "Accurate (+3 attack)", 0, 34, kPanelWidth, 17);
    Defensive = make<QRadioButton>(AutoTrainpanel, "Defensive", "Defensive (+3 defence)", 0, 51, kPanelWidth, 17);
    controlled->setChecked(true);
    chkUseCustom = make<QCheckBox>(AutoTrainpanel, "chkUseCustom", "Use Custom Area", 0, 68, 150, 17);
    autotrainareabtn = make<QPushButton>(AutoTrainpanel, "autotrainareabtn", "...", 152, 67, 32, 19);
    autorotatecheck = make<QCheckBox>(AutoTrainpanel, "autorotatecheck", "Use AutoRotate", 0, 86, kPanelWidth, 17);

    // Bone collecting: picture and set-up.
    BoneCollectorpanel = makepanel(sheet, "BoneCollectorpanel");
    bonecollectorpicture = makepicture(BoneCollectorpanel, "bonecollectorpicture", 0, 0, kPanelWidth, 72);
    bonecollectorpicture->setText("Bone Collector");
    Button7 = make<QPushButton>(BoneCollectorpanel, "Button7", "Click to Setup", 0, 78, 120, 26);

    // Woodcutting: picture, camera turning, help.
    woodcutpanel = makepanel(sheet, "woodcutpanel");
    woodcutpicture = makepicture(woodcutpanel, "woodcutpicture", 0, 0, kPanelWidth, 72);
    woodcutpicture->setText("AutoWoodCut");
    woodautorotate = make<QCheckBox>(woodcutpanel, "woodautorotate", "AutoRotate", 0, 82, 110, 18);
    Button9 = make<QPushButton>(woodcutpanel, "Button9", "Help", 120, 78, 64, 26);

    for (QWidget* panel : {AutoFishpanel, pnlSmelt, AutoTrainpanel, BoneCollectorpanel, woodcutpanel}) panel->hide();
}

void TRune::buildlowerboxes() {
    using namespace layout;
    QWidget* client = centralWidget();
    const int width = pagewidth_;

    rockpickpanel = makebox(client, "rockpickpanel", "Rockpicking and AutoFishing", 0, 0, width, 128);
    am1 = make<QLabel>(rockpickpanel, "am1", "Mine", 10, 24, 40, 20);
    numofrocks = make<QSpinBox>(rockpickpanel, "numofrocks", 52, 22, 50, 24);
    numofrocks->setRange(1, 2);
    numofrocks->setValue(1);
    am2 = make<QLabel>(rockpickpanel, "am2", "rock(s).", 108, 24, 80, 20);
    am3 = make<QLabel>(rockpickpanel, "am3", "Click each rock", 190, 24, 100, 20);
    clicktimes = make<QSpinBox>(rockpickpanel, "clicktimes", 292, 22, 50, 24);
    clicktimes->setRange(1, 100);
    clicktimes->setValue(5);
    am4 = make<QLabel>(rockpickpanel, "am4", "times.", 346, 24, 50, 20);
    invfullcheck = make<QCheckBox>(rockpickpanel, "invfullcheck", "Check if inventory is full every 20 clicks.", 10, 54,
                                   width - 20, 20);
    invfullbar = makeslider(rockpickpanel, "invfullbar", 10, 60, 20, 10, 78, width - 20);
    invfullbar->setPageStep(5);

    autotrainextra = makebox(client, "autotrainextra", "AutoTrain", 0, 0, width, 128);
    // Two groups of radios: how to attack, and which enemy.
    auto* attackmode = make<QWidget>(autotrainextra, "attackmodegroup", 10, 20, width - 20, 58);
    advancedauto = make<QRadioButton>(attackmode, "advancedauto", "Use Assault Mode", 0, 0, 200, 19);
    autoattackcheck = make<QRadioButton>(attackmode, "autoattackcheck", "Use AutoAttack Mode", 0, 19, 200, 19);
    chkDontAttack = make<QRadioButton>(attackmode, "chkDontAttack", "Don't automatically attack", 0, 38, 220, 19);
    advancedauto->setChecked(true);
    auto* enemychoice = make<QWidget>(autotrainextra, "enemychoicegroup", 10, 78, width - 20, 48);
    myenemy = make<QRadioButton>(enemychoice, "myenemy", "My enemy is:", 0, 2, 130, 19);
    autoattacktype = make<QComboBox>(enemychoice, "autoattacktype", 136, 0, 170, 22);
    for (const char* enemy : {"Guard", "Scorpion", "Dwarf", "Rats (p2p)", "Rats (f2p)", "Red Spiders", "Hobgoblins",
                              "Ghosts", "High level guards"})
        autoattacktype->addItem(enemy);
    assaultcustomcolour = make<QRadioButton>(enemychoice, "assaultcustomcolour", "Custom Colour:", 0, 26, 130, 19);
    btnCustomColour = make<QPushButton>(enemychoice, "btnCustomColour", "Grab colour", 136, 24, 110, 22);
    btnCustomColour->setEnabled(false);
    myenemy->setChecked(true);

    autocustompanel = makebox(client, "autocustompanel", "AutoCustom Controls", 0, 0, width, 136);
    customlist = make<QListWidget>(autocustompanel, "customlist", 10, 22, 220, 104);
    BitBtn1 = make<QPushButton>(autocustompanel, "BitBtn1", "Start Recording", 238, 22, width - 248, 24);
    BitBtn2 = make<QPushButton>(autocustompanel, "BitBtn2", "Play back", 238, 49, width - 248, 24);
    autocustomdelete = make<QPushButton>(autocustompanel, "autocustomdelete", "Delete", 238, 76, width - 248, 24);
    autocustomclear = make<QPushButton>(autocustompanel, "autocustomclear", "Clear", 238, 103, width - 248, 24);

    Logwin = make<QPlainTextEdit>(client, "Logwin", 0, 0, width, 130);
    Logwin->setReadOnly(true);
    Logwin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log follows its newest line unless the user has scrolled up to read;
    // scrolling back to the bottom follows again.
    QScrollBar* logbar = Logwin->verticalScrollBar();
    connect(logbar, &QAbstractSlider::actionTriggered, this,
            [this, logbar] { logfollows_ = logbar->sliderPosition() >= logbar->maximum(); });
    connect(logbar, &QAbstractSlider::rangeChanged, this, [this] {
        if (logfollows_) showlogend();
    });

    for (QWidget* box : {static_cast<QWidget*>(rockpickpanel), static_cast<QWidget*>(autotrainextra),
                         static_cast<QWidget*>(autocustompanel), static_cast<QWidget*>(Logwin)})
        box->hide();
}

void TRune::buildothertabs() {
    using namespace layout;
    const int width = pagewidth_ - 6;

    // ReLogon
    QWidget* sheet = ReLogonSheet;
    Autologbox = make<QCheckBox>(sheet, "Autologbox", "Use ReLogon", 6, 4, 180, 20);
    Label2 = make<QLabel>(sheet, "Label2", "Username:", 6, 32, 74, 20);
    Usernamebox = make<QLineEdit>(sheet, "Usernamebox", 82, 30, 120, 24);
    Label3 = make<QLabel>(sheet, "Label3", "Password:", 6, 60, 74, 20);
    Passwordbox = make<QLineEdit>(sheet, "Passwordbox", 82, 58, 120, 24);
    Passwordbox->setStyle(formstyle());
    Passwordbox->setEchoMode(QLineEdit::Password);
    relogontimecaption = make<QLabel>(sheet, "relogontimecaption", "Check if logged off every 40 secs", 6, 88, width - 12, 16);
    relogontrackbar = makeslider(sheet, "relogontrackbar", 10, 180, 40, 6, 104, width - 12);
    relogontrackbar->setPageStep(10);
    relogontrackbar->setTickInterval(10);
    membercheck = make<QCheckBox>(sheet, "membercheck", "I'm a member", 210, 4, width - 212, 20);
    auto* servers = make<QWidget>(sheet, "servergroup", 210, 28, width - 212, 56);
    freeserver = make<QRadioButton>(servers, "freeserver", "Playing on free server", 0, 0, width - 212, 22);
    payserver = make<QRadioButton>(servers, "payserver", "Playing on pay server", 0, 26, width - 212, 22);
    freeserver->setChecked(true);

    // AutoSell
    sheet = AutoSellSheet;
    ColourTree = make<QTreeWidget>(sheet, "ColourTree", 4, 4, 150, 124);
    ColourTree->setHeaderHidden(true);
    auto group = [this](const char* name, std::initializer_list<const char*> shades) {
        auto* node = new QTreeWidgetItem(ColourTree, QStringList{name});
        for (const char* shade : shades) new QTreeWidgetItem(node, QStringList{shade});
    };
    group("Green", {"Green", "Yellow Green1", "Yellow Green2", "Yellow Green3"});
    group("Red", {"Red", "Dark Red", "Light Red"});
    group("Orange", {"Orange", "Yellow Orange", "Pumpkin Orange", "Dark Orange"});
    for (const char* single : {"Cyan", "Black", "Blue", "Magenta", "Yellow", "White", "Random", "No Color"})
        new QTreeWidgetItem(ColourTree, QStringList{single});
    Edit1 = make<QPlainTextEdit>(sheet, "Edit1", 4, 4, 150, 124);
    Edit1->hide();
    Button1 = make<QPushButton>(sheet, "Button1", "Type your message", 162, 4, width - 166, 24);
    AutoSellButton = make<QPushButton>(sheet, "AutoSellButton", "Start AutoSelling", 162, 32, width - 166, 24);
    okbutton = make<QPushButton>(sheet, "okbutton", "Ok", 162, 32, width - 166, 24);
    okbutton->hide();
    autosellcaption = make<QLabel>(sheet, "autosellcaption", "Repeat delay (5s):", 162, 62, width - 166, 16);
    autoselldelay = makeslider(sheet, "autoselldelay", 2, 30, 5, 162, 78, width - 166);
    instruct2 = make<QLabel>(sheet, "instruct2", "", 162, 104, width - 166, 28);
    instruct2->setWordWrap(true);  // "Hold down the right mouse button to stop" takes two lines

    // MinuteTimer
    sheet = MinuteTimerSheet;
    minutetimercheck = make<QCheckBox>(sheet, "minutetimercheck", "Use Minute Timer", 6, 4, 200, 20);
    minutetimercaption = make<QLabel>(sheet, "minutetimercaption", "2 minutes, 30 seconds.", 6, 28, width - 12, 16);
    Minutetimertrackbar = makeslider(sheet, "Minutetimertrackbar", 10, 400, 150, 6, 44, width - 12);
    Minutetimertrackbar->setPageStep(10);
    Minutetimertrackbar->setTickInterval(30);
    AdMemo = make<QPlainTextEdit>(sheet, "AdMemo", 6, 76, width - 12, 52);
    AdMemo->setReadOnly(true);
    AdMemo->setPlainText("Double-click here for the latest Grindolet news.");

    // Shotreel and stats
    sheet = ShotreelSheet;
    const int boxwidth = (width - 12) / 2;
    shotreelbox = makebox(sheet, "shotreelbox", "Shotreel", 4, 2, boxwidth, 126);
    screenshotmode = make<QPushButton>(shotreelbox, "screenshotmode", "Take Screenshots", 8, 20, boxwidth - 16, 24);
    Button12 = make<QPushButton>(shotreelbox, "Button12", "View Screenshots", 8, 47, boxwidth - 16, 24);
    cropimages = make<QCheckBox>(shotreelbox, "cropimages", "Crop images", 8, 75, boxwidth - 16, 20);
    cropimages->setChecked(true);
    hlpShotreel = make<QPushButton>(shotreelbox, "hlpShotreel", "Help", 8, 98, 60, 22);
    statrankingbox = makebox(sheet, "statrankingbox", "Stat Ranking", 8 + boxwidth, 2, boxwidth, 126);
    Button11 = make<QPushButton>(statrankingbox, "Button11", "Post your stats", 8, 20, boxwidth - 16, 24);
    statprogress = make<QProgressBar>(statrankingbox, "statprogress", 8, 47, boxwidth - 16, 12);
    statprogress->setRange(0, 19);
    statprogress->setValue(0);
    statprogress->setTextVisible(false);
    Button13 = make<QPushButton>(statrankingbox, "Button13", "View others stats", 8, 64, boxwidth - 16, 24);
    Button5 = make<QPushButton>(statrankingbox, "Button5", "Help", 8, 98, 60, 22);
    btnStatFix = make<QPushButton>(statrankingbox, "btnStatFix", "Fix stats", 72, 98, boxwidth - 80, 22);
    btnStatFix->hide();

    // Tomevault
    sheet = TomevaultSheet;
    tomevault = makepicture(sheet, "tomevault", 4, 4, 110, 110);
    tomevault->setCursor(Qt::PointingHandCursor);
    tomevault->setText("Tomevault");
    Memo2 = make<QPlainTextEdit>(sheet, "Memo2", 120, 4, width - 124, 90);
    Memo2->setReadOnly(true);
    Memo2->setPlainText(
        "Tomevault is a companion to Grindolet: a price list, world maps and monster lists.\n"
        "It is free of charge: click the picture to start it.");
    tomevaultprogress = make<QProgressBar>(sheet, "tomevaultprogress", 120, 100, width - 124, 16);
    tomevaultprogress->setRange(0, 100);
    tomevaultprogress->setValue(0);
    tomevaultprogress->hide();

    // Netwisp
    sheet = NetwispSheet;
    activatenetwispbtn = make<QPushButton>(sheet, "activatenetwispbtn", "Activate!", 6, 6, 140, 26);
    Button2 = make<QPushButton>(sheet, "Button2", "Say thanks", 6, 40, 140, 26);
    Button10 = make<QPushButton>(sheet, "Button10", "Advert", 6, 72, 140, 26);
}

void TRune::buildform() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    buildmenu();

    PageControl1 = make<QTabWidget>(client, "PageControl1", 0, 0, layout::kPageWidth, 160);
    PageControl1->setUsesScrollButtons(true);
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->tabBar()->setStyle(formstyle());
    auto sheet = [this](const char* name, const char* caption) {
        auto* page = new QWidget();
        page->setObjectName(name);
        PageControl1->addTab(page, caption);
        return page;
    };
    AutoActionSheet = sheet("AutoActionSheet", "AutoAction");
    ReLogonSheet = sheet("ReLogonSheet", "ReLogon");
    AutoSellSheet = sheet("AutoSellSheet", "AutoSell");
    MinuteTimerSheet = sheet("MinuteTimerSheet", "MinuteTimer");
    ShotreelSheet = sheet("ShotreelSheet", "Shotreel and stats");
    TomevaultSheet = sheet("TomevaultSheet", "Tomevault");
    NetwispSheet = sheet("NetwispSheet", "Netwisp");
    // Every caption shows at once: the page control is as wide as its row of
    // tabs, beside the tab bar's own frame.
    pagewidth_ = std::max(layout::kPageWidth, PageControl1->tabBar()->sizeHint().width() + kTabRowFrame);
    PageControl1->resize(pagewidth_, PageControl1->height());

    buildfirsttab();
    buildlowerboxes();
    buildothertabs();

    web = make<TWebBrowser>(client, "web", pagewidth_, 0, 700, 742);
    web->hide();
}
