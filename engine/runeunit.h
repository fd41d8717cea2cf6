// The main window's module: the task engine's run-time state and the main
// window class with the input, waiting and pixel primitives every task uses.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/enginelinks.h"
#include "engine/taskstop.h"
#include "platform/keystrings.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/types.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TWebBrowser;

using TColor = platform::Colour;
using TDateTime = double;  // days since 30 December 1899

// One click target of a task.
struct TTarget {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string Kind;  // at most kKindLength characters; see setKind
    TColor Colour = 0;

    static constexpr std::size_t kKindLength = 10;
    // Stores a kind code, cut to its first ten characters.
    void setKind(const std::string& kind) { Kind = kind.substr(0, kKindLength); }
};

// Growing fills new entries with zeros; shrinking keeps the survivors as they were.
using TTargetList = std::vector<TTarget>;

// Colour of a target that StayThere must not correct.
inline constexpr TColor kNoCorrectColour = 1243;

struct TMinuteSpot {
    std::int32_t spotx = 0;
    std::int32_t spoty = 0;
    TColor spotcolour = 0;
    std::int32_t rockx = 0;
    std::int32_t rocky = 0;
    TColor rockcolour = 0;
};

struct TColourTest {
    int huevalue = 0;
    int huetolerance = 0;
    int minlightness = 0;
    int redlimit = 0;
    bool redbelow = false;
    int greenlimit = 0;
    bool greenbelow = false;
    int bluelimit = 0;
    bool bluebelow = false;
    TColor grabbedcolour = 0;
};

// One recorded click of AutoCustom: where the cursor was and which button.
struct TCustomStep {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Right = false;  // the secondary button
};

// ---- module state (one instance for the whole run) ----
inline int gamex = 0;
inline int gamey = 0;
inline TTargetList targets;
inline int currenttarget = 0;
inline int clicksleft = 0;
inline int rockclicksleft = 0;
inline int staytherefails = 0;
inline std::string stoptext;
inline bool minuteactive = false;
inline bool relogonactive = false;
inline bool staythereactive = false;
inline bool staythereplus = false;
inline bool fighting = false;
inline int relogonmins = 0;
inline int relogonsecs = 0;
inline int minutemins = 0;
inline int minutesecs = 0;
inline TDateTime relogonref = 0;
inline TDateTime minuteref = 0;
inline TDateTime fightstart = 0;
inline TDateTime starttime = 0;
inline TDateTime lastaddate = 0;
inline TDateTime autoupdatelastcheck = 0;
inline TMinuteSpot minutespot;
inline platform::Rect customarea;
inline int lastprobex = 0;
inline int lastprobey = 0;
inline TColourTest colourtest;
inline int smithbarx = 0;
inline int smithbary = 0;
inline TColor smithbarcolour = 0;
inline int smithanvilx = 0;
inline int smithanvily = 0;
inline TColor smithanvilcolour = 0;
inline std::vector<TCustomStep> customsteps;
// The give-away site named in the "Say thanks" chat line (a setting).
inline std::string giveawaysite = "almsfair.example.org";
inline bool swapbuttons = false;
inline bool delaydone = false;
inline bool pixelwarned = false;
inline bool altposlogged = false;
// The stat record read last, until it is uploaded: line 0 the machine
// identity, lines 1 to 19 the stat values in the ranking's order. Empty when
// no record is held.
inline std::optional<std::vector<std::string>> statslist;
inline bool diagmode = false;
inline int diagwordpos = 0;
// The word that, typed into the main window, switches the diagnostic mode (a
// setting; exactly five characters, case included).
inline std::string DiagnosticWord = "wixel";
inline bool webactive = false;

// Steps of the task loop running now (the loop handler never nests a chain).
inline int loopdepth = 0;
// The mode whose targets the task holds, from its Start or its queue form's
// Start!: its steps, walks and minute timer follow it, not a later pick in
// the mode list.
inline int taskmode = -1;

// Puts the engine's module variables back to their program-start values
// (zero, false, empty) and clears the test stand-ins; the links stay as wired.
void resetEngineState();

// Today's date (the integer part of the clock's now).
TDateTime today();

// The logical mouse buttons.
inline constexpr int kPrimary = 0;
inline constexpr int kSecondary = 1;
inline constexpr int kMiddle = 2;

// A message box captioned "Grindolet"; returns once the user closed it.
void showmessage(const std::string& text, platform::DialogKind kind = platform::DialogKind::Information);

// A whole number from 0 to range - 1 from the engine's one generator.
int Random(int range);
// Seeds the generator (the main window seeds it from the clock at creation).
void Randomize(std::uint32_t seed);

// An image component holding a template picture. `present` is false when the
// component has no picture at all (a search then tries nothing).
struct TImage {
    platform::Frame Picture;
    bool present = false;

    const platform::Frame* bitmap() const { return present ? &Picture : nullptr; }
    void assign(platform::Frame frame) {
        Picture = std::move(frame);
        present = true;
    }
};

// The task modes: indices of `ChoiceBox`.
namespace mode {
inline constexpr int None = -1;
inline constexpr int Rockpick = 0;
inline constexpr int AutoCook = 1;
inline constexpr int AutoSmelt = 2;
inline constexpr int AutoFish = 3;
inline constexpr int AutoBusyServer = 4;
inline constexpr int AutoClaySoften = 5;
inline constexpr int AutoCraft = 6;
inline constexpr int AutoSmith = 7;
inline constexpr int AutoTrain = 8;
inline constexpr int AutoCustom = 9;
inline constexpr int BoneCollector = 10;
inline constexpr int AutoWoodCut = 11;
inline constexpr int AutoClick = 12;
inline constexpr int AutoPickup = 13;
inline constexpr int RandomMine = 14;
inline constexpr int AutoThief = 15;
}  // namespace mode

// The captions of the mode list, in index order.
extern const char* const kModeNames[kModeCount];

// The text shown while most tasks run.
// A form that calls positioning and shows the main window again itself when
// it is done carries this property, set to true.
inline constexpr const char* kShowsMainWindowItself = "showsmainwindowitself";
inline constexpr const char* kStandardStopText = "Hold down right mouse button to stop, F12 to pause";

// Repeat delay: a slider position (-2..10) in seconds.
double delaypositionsecs(int position);
// The caption text of a repeat delay position: "0s", "100msec", "500msec", "<n>s".
std::string delaypositiontext(int position);

// The wait after a step, chosen by the first target's kind.
struct TRepeatWait {
    int length_ms = 0;         // whole seconds for the interruptible kinds
    bool interruptible = false;  // the secondary button cuts it short
};
TRepeatWait repeatwait(const std::string& firstkind, std::size_t targetcount, int delayposition, int fishdelayposition);

class TRune : public QMainWindow {
    Q_OBJECT
public:
    explicit TRune(QWidget* parent = nullptr);
    ~TRune() override;

    // ---- life cycle ----
    void FormPaint();  // first paint: runs once
    void FormClose();  // saves the settings
    void extracthelp();

    // ---- mode panels and small option handlers ----
    void ChoiceBoxChange();
    void invfullbarChange();
    void invfullcheckClick();
    void Button13Click();
    void screenshotmodeClick();  // "Take Screenshots"
    void Button12Click();        // "View Screenshots"
    void speedChange();
    void delayChange();
    void fishdelayChange();
    double repeatdelaysecs() const;
    double fishdelaysecs() const;
    // Fits the window to its visible controls.
    // Stacks the visible boxes under the page control and fits the window to them.
    void stackboxes();
    void fitToControls();

    // ---- task start ----
    void MarkbuttonClick();
    // Locates the game view. The main window is shown again afterwards unless
    // the sender is another form (the screenshot tool bar, the custom colour form).
    void positionbuttonClick(QObject* Sender);

    // ---- task loop ----
    void Timer1Timer();
    // The stop test of a chain: false to carry on; true when the chain is to
    // end (the task's stop is said here, once, when it is this task's).
    bool shouldstop();
    void saystopped();
    bool shouldpause();
    void pauseenabletimerTimer();
    // Arms the loop timer for a task that starts now (Start, resume, the queue forms).
    void armloop(int interval_ms);
    // A queue form's Start! (crafting or smithing): true when its task may
    // start, which then lives from now on; else the log says why.
    bool queuestart(int queuemode);
    // While the loop is armed and no step runs yet, looks at the button: a
    // hold stops the task before its first step.
    void stoplooktimerTimer();

    // ---- features of their own (see EngineLinks) ----
    bool autologonscript();
    // The ReLogon watchdog of a long search: the first call starts the
    // interval; once it ran out with ReLogon on, the log-on check runs with
    // the status line kept.
    void relogonwatchdog();
    // The minute timer's spot and return point, asked for at Start; false
    // when the user's stop or the application's end came first.
    bool recordminutetimer();
    void dominuteminder();
    // StayThere course correction (engine/staythere.cpp): the colour search,
    // which hands rocks and fishing spots to the hover-text search when
    // StayThere+ is on; true when the point is (or now is) on target.
    bool stabilize(bool forminute);
    bool staythereadvanced(bool forminute);
    // Stores a correction: the minute timer's rock point or the current target.
    void reportcoords(bool forminute, int x, int y);
    // Too many failed StayThere+ searches: beep, warn, switch it off, stop the task.
    void warnaboutst();
    StepEnd modestep(int modeindex);
    // The running task's mode; the mode list's while no task lives.
    int runningmode() const;
    // Types a key string ("~" is Enter) into the focused window and lets the
    // keys be handled. Nothing goes out once the user's stop was seen or the
    // application is ending, nor while one of the program's own windows has
    // the keyboard; both are looked for before every key, and a key still
    // held down then is let go.
    void SendKeys(const std::string& keys);
    // Types a text literally (every character as itself); a secret one is
    // recorded masked where typing is recorded. Same guard as SendKeys.
    void typeliteral(const std::string& text, bool secret = false);

    // ---- ReLogon tab (engine/relogon.cpp) ----
    void relogontrackbarChange();
    void AutologboxClick();
    void membercheckClick();

    // ---- minute timer (engine/minutetimer.cpp) ----
    void MinutetimertrackbarChange();

    // ---- AutoSell tab and the give-away lines (engine/autosell.cpp) ----
    void AutoSellButtonClick();
    void autoselldelayChange();
    void Button1Click();
    void okbuttonClick();
    void Button2Click();
    void Button10Click();
    // The chat colour code of the selected colour node ("" for none or "No Color").
    std::string selectedcolourcode() const;

    // ---- AutoCustom and Superclick (engine/autocustom.cpp) ----
    void BitBtn1Click();
    void BitBtn2Click();
    void autocustomdeleteClick();
    void autocustomclearClick();
    void SuperclickMode1Click();
    void SuperClickTimerTimer();

    // The advanced settings form's template pictures (or the engine's copies).
    TImage* settingsimage(const std::string& name);

    // ---- primitives ----
    TColor readcolour(int x, int y);
    void BSleep(int mins, int secs);
    void waitms(int ms);
    void waitseconds(int mins, int secs, bool interruptible);
    // Waits for the user's click on a target in the game: true once the
    // primary button went down away from the program's own windows (then
    // 300 ms more); false when the user's stop (the secondary button) or the
    // application's end came first.
    bool waitclick();
    // The point lies on one of the program's own windows, not on the game
    // played in the embedded page.
    bool ownwindowat(platform::Point p);
    // A key typed now would go into one of the program's own windows (not
    // into the game played in the embedded page). Typing is held back then.
    bool ownwindowfocused();
    // The game is played in the embedded page, which shows now.
    bool gamepageshown() const;
    void movemouse(int x, int y);
    void mouseclick(int x, int y);
    void rightclick();
    void moverightclick(int x, int y);
    bool ButtonIsDown(int button);
    bool unpausekeypressed();
    bool pausekeypressed();
    int GetColourDepth();
    void logadd(const std::string& text);
    void delaytimerTimer();

    // The status line: set and repaint at once.
    void setInstruct(const std::string& text);

    // ==== colour probing, fighting options and the search modes' steps ====
    // (engine/colourprobe.cpp, engine/autotrain.cpp, engine/runeunit_probesteps.cpp)
    //
    // Random points of the game view (or of the custom area) whose pixel passes
    // the colour test of spec are hovered until the game names the object
    // there. 1: textimage confirmed the point, 2: the bone text did (orbone
    // only), 0: the task was stopped. lastprobex, lastprobey hold the last
    // drawn point; with 1 or 2 the cursor stands on it. A confirmrect whose
    // left edge is not 0 is searched for the text (stable-image check) instead
    // of the hover strip.
    int movemouseandfindtext(const TImage& textimage, bool orbone, const platform::Rect& confirmrect, int spec,
                             bool usecustomarea);
    // The colour tests as the main window offers them.
    bool notgrey(TColor colour) const;
    bool notgreyinrange(TColor colour, std::uint8_t low, std::uint8_t high) const;
    // The minute timer's action of the search modes.
    void dominutetimertrain();

    // The colour spec for an enemy of autoattacktype (or -10, the
    // trees); writes the hue fields of colourtest for hue windows.
    int indextocolour(int index);
    void controlledClick();
    void autotrainareabtnClick();
    void advancedautoClick();
    void myenemyClick();
    void btnCustomColourClick();
    void Button7Click();
    // Connects the options above to their handlers (at creation).
    void bindautotrain();

    // The steps of the fighting, bone-collecting, woodcutting and random-mining modes.
    StepEnd autotrainstep();
    StepEnd bonecollectorstep();
    StepEnd woodcutstep();
    StepEnd randominestep();
    // Buries every bone of the inventory; the bone count starts again at 0.
    void burybones();
    // ==== end of colour probing ====

    // ---- stat reading (engine/statreading.cpp) ----
    // "Post your stats": reads the 19 stat rows of the game's stats list into
    // a fresh statslist, fills the stat upload form and shows it.
    void Button11Click();
    // The rectangle of stat row 0..18, relative to the game origin (right and
    // bottom exclusive).
    static platform::Rect statrowrect(int row);
    // "Activate!" on the Netwisp tab: widens the window and opens the play page
    // in the embedded browser (engine/netwisp.cpp).
    void activatenetwispbtnClick();

    // ---- timers ----
    platform::EngineTimer delaytimer;
    platform::EngineTimer Timer1;
    platform::EngineTimer pauseenabletimer;
    platform::EngineTimer stoplooktimer;
    platform::EngineTimer SuperClickTimer;
    platform::EngineTimer diagtimer;

    // ---- menu `MainMenu1` ----
    QAction* Exit1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* BankrunandBedrunsettings1 = nullptr;
    QAction* BoneCollectorSettings1 = nullptr;
    QAction* StayThereSettings1 = nullptr;
    QAction* Resetsettingstodefault1 = nullptr;
    QAction* SuperclickMode1 = nullptr;
    QAction* RoadmapAutoWalk1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* BasicMiningGuide1 = nullptr;
    QAction* FrequentlyAskedQuestions1 = nullptr;
    QAction* DiscussionForums1 = nullptr;
    QAction* GrindoletWebsite1 = nullptr;
    QAction* Checkforupdates1 = nullptr;
    QAction* Newslettersignupleave1 = nullptr;
    QAction* Emailme1 = nullptr;
    QAction* About1 = nullptr;

    // ---- page control and the first tab ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* AutoActionSheet = nullptr;
    QWidget* ReLogonSheet = nullptr;
    QWidget* AutoSellSheet = nullptr;
    QWidget* MinuteTimerSheet = nullptr;
    QWidget* ShotreelSheet = nullptr;
    QWidget* TomevaultSheet = nullptr;
    QWidget* NetwispSheet = nullptr;
    QLabel* Label1 = nullptr;  // "I want to.."
    QComboBox* ChoiceBox = nullptr;
    QPushButton* positionbutton = nullptr;
    QPushButton* Markbutton = nullptr;
    QLabel* instruct = nullptr;

    QWidget* SpeedPanel = nullptr;
    QLabel* actioncaption = nullptr;
    QSlider* speed = nullptr;
    QLabel* delaycaption = nullptr;
    QSlider* delay = nullptr;

    QWidget* AutoFishpanel = nullptr;
    QLabel* fishcaption = nullptr;
    QSlider* fishdelay = nullptr;
    QRadioButton* autonet = nullptr;
    QRadioButton* autolure = nullptr;
    QRadioButton* autocage = nullptr;
    QRadioButton* autoharpoon = nullptr;
    QRadioButton* autobait = nullptr;
    QRadioButton* justleftclick = nullptr;

    QWidget* pnlSmelt = nullptr;
    QLabel* smeltlabel = nullptr;
    QComboBox* drpSmeltBar = nullptr;

    QWidget* AutoTrainpanel = nullptr;
    QRadioButton* controlled = nullptr;
    QRadioButton* Aggressive = nullptr;
    QRadioButton* Accurate = nullptr;
    QRadioButton* Defensive = nullptr;
    QCheckBox* chkUseCustom = nullptr;
    QPushButton* autotrainareabtn = nullptr;
    QCheckBox* autorotatecheck = nullptr;

    QWidget* BoneCollectorpanel = nullptr;
    QLabel* bonecollectorpicture = nullptr;
    QPushButton* Button7 = nullptr;  // "Click to Setup"

    QWidget* woodcutpanel = nullptr;
    QLabel* woodcutpicture = nullptr;
    QCheckBox* woodautorotate = nullptr;
    QPushButton* Button9 = nullptr;  // "Help"

    // ---- below the page control ----
    QGroupBox* rockpickpanel = nullptr;
    QLabel* am1 = nullptr;
    QSpinBox* numofrocks = nullptr;
    QLabel* am2 = nullptr;
    QLabel* am3 = nullptr;
    QSpinBox* clicktimes = nullptr;
    QLabel* am4 = nullptr;
    QCheckBox* invfullcheck = nullptr;
    QSlider* invfullbar = nullptr;

    QGroupBox* autotrainextra = nullptr;
    QRadioButton* advancedauto = nullptr;
    QRadioButton* autoattackcheck = nullptr;
    QRadioButton* chkDontAttack = nullptr;
    QRadioButton* myenemy = nullptr;
    QComboBox* autoattacktype = nullptr;
    QRadioButton* assaultcustomcolour = nullptr;
    QPushButton* btnCustomColour = nullptr;

    QGroupBox* autocustompanel = nullptr;
    QListWidget* customlist = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Start Recording"
    QPushButton* BitBtn2 = nullptr;  // "Play back"
    QPushButton* autocustomdelete = nullptr;
    QPushButton* autocustomclear = nullptr;

    QPlainTextEdit* Logwin = nullptr;

    // ---- tab "ReLogon" ----
    QCheckBox* Autologbox = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Usernamebox = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Passwordbox = nullptr;
    QSlider* relogontrackbar = nullptr;
    QLabel* relogontimecaption = nullptr;
    QCheckBox* membercheck = nullptr;
    QRadioButton* freeserver = nullptr;
    QRadioButton* payserver = nullptr;

    // ---- tab "AutoSell" ----
    QTreeWidget* ColourTree = nullptr;
    QPlainTextEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Type your message"
    QPushButton* okbutton = nullptr;
    QPushButton* AutoSellButton = nullptr;
    QSlider* autoselldelay = nullptr;
    QLabel* autosellcaption = nullptr;
    QLabel* instruct2 = nullptr;

    // ---- tab "MinuteTimer" ----
    QCheckBox* minutetimercheck = nullptr;
    QSlider* Minutetimertrackbar = nullptr;
    QLabel* minutetimercaption = nullptr;
    QPlainTextEdit* AdMemo = nullptr;

    // ---- tab "Shotreel and stats" ----
    QGroupBox* shotreelbox = nullptr;
    QPushButton* screenshotmode = nullptr;
    QPushButton* Button12 = nullptr;  // "View Screenshots"
    QCheckBox* cropimages = nullptr;
    QPushButton* hlpShotreel = nullptr;
    QGroupBox* statrankingbox = nullptr;
    QPushButton* Button11 = nullptr;  // "Post your stats"
    QProgressBar* statprogress = nullptr;
    QPushButton* Button13 = nullptr;  // "View others stats"
    QPushButton* Button5 = nullptr;   // "Help"
    QPushButton* btnStatFix = nullptr;

    // ---- tab "Tomevault" ----
    QLabel* tomevault = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QProgressBar* tomevaultprogress = nullptr;

    // ---- tab "Netwisp" ----
    QPushButton* activatenetwispbtn = nullptr;
    QPushButton* Button2 = nullptr;   // "Say thanks"
    QPushButton* Button10 = nullptr;  // "Advert"
    TWebBrowser* web = nullptr;       // the embedded browser

    // ---- template pictures of the main window ----
    TImage welcometors, clickonoption, clicktoclose, Activatein14days, combat;
    TImage net, lure, cage, harpoon, bait;
    TImage softclay, water, jug, clay;
    TImage take, attackimage, steal, Stall;

    // ---- mode steps of mining, cooking, smelting, fishing, clay softening,
    // crafting, smithing, plain clicking, picking up and stealing, and the
    // routines they share (engine/runeunit_steps.cpp, runeunit_inventory.cpp) ----
    StepEnd stepmining();
    StepEnd stepcooking();
    StepEnd stepsmelting();
    StepEnd stepfishing();
    StepEnd stepclaysoftening();
    StepEnd stepcrafting();
    StepEnd stepsmithing();
    StepEnd stepclicking();
    StepEnd steppickingup();
    StepEnd stepstealing();
    // Looks for a picture in the inventory: area is a rectangle of the game
    // view, all zeros for the whole inventory; point gets the centre found.
    bool searchinventory(const TImage& image, platform::Point& point, platform::Rect area);
    void doautocraft();
    void doautoclay();
    void clickrightfishtype();
    void droprubbishfish();
    // ---- the hidden diagnostic mode ----
    // Sees every character typed into the main window before its control
    // does, and never swallows it.
    void FormKeyPress(QChar key);
    void diagtimerTimer();   // the cursor's offset from the game origin in the caption
    void btnStatFixClick();  // downloads the stat ranking file as "stats.tmp"

    // 10 minus the action speed: 0 at full speed.
    int speedfactor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildform();
    void buildmenu();
    void buildfirsttab();
    void buildlowerboxes();
    void buildothertabs();
    void loadpictures();
    void binddiagmode();
    // Brings the log's newest line into view.
    void showlogend();
    void PageControl1Change();
    // Connects the ReLogon, AutoSell and MinuteTimer tabs, the AutoCustom
    // buttons and Superclick to their handlers (at creation).
    void bindlongruns();
    // Types the lines of the memo Edit1 into the chat, each after a colour
    // code (the given one, or, empty, the selected node's, read for every
    // line) and a second's wait. A line falls due while the program's own
    // window has the keyboard: AutoSell (waitforgame) waits for the game,
    // saying so; a give-away line is not typed and the user is told. False
    // when the chat is to end: the user's hold, the application's end, or a
    // give-away line that could not go out.
    bool typechatlines(const std::string& code, bool waitforgame);
    // AutoSell's waits: they look at the secondary button all along, so that
    // a hold let go of before the wait ends still ends AutoSell. holdwait
    // runs on to its end; gamefocuswait returns once the keyboard is no
    // longer the program's own. Both answer whether a hold came.
    bool holdwait(int secs);
    bool gamefocuswait();
    // A give-away line: it replaces the message, and goes out after 2 s.
    void giveaway(const std::string& line);
    // A hold AutoSell saw; AutoSell, a give-away line under way (neither
    // handler runs twice at once).
    bool chatheld_ = false;
    bool autosellrunning_ = false;
    bool giveawayrunning_ = false;
    // Closes the dialogs the game shows after a log-on; false when the user
    // abandoned it (secondary button) or the application is ending.
    bool closelogondialogs(void (*find)(platform::Rect&), bool pressenter);

    // Start helpers. askclick shows the prompt and answers where the user
    // clicked, or nothing when the user's stop or the application's end came
    // first; starttask then ends early with false. armed: it armed the loop.
    bool starttask(bool& armed);
    std::optional<platform::Point> askclick(const std::string& prompt);
    bool storeclick(int index, const std::string& kind, bool withcolour, const std::string& prompt);
    bool positioningneeded() const;
    void busyserverlogon();
    // Typing's test before every key: the user's stop, or our own window has the keyboard.
    bool typingstopped();

    // Loop helpers
    std::string firstkind() const;
    void showruntime();
    void jitter();
    void repeatdelaywait();

    // The page control's width: the layout's, or what its row of tabs needs.
    int pagewidth_ = 0;
    // False while the user has the log scrolled up from its newest line.
    bool logfollows_ = true;
    bool painted_ = false;
    bool formpainted_ = false;
    bool pagechangebound_ = false;
    std::map<std::string, TImage> ownsettingsimages_;
};

// The main window, once created.
inline TRune* Rune = nullptr;
