// The main window's module: the task engine's run-time state and the main
// window class with the input, waiting and pixel primitives every task uses.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "platform/types.h"

class QLabel;
class QPlainTextEdit;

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

struct TCustomStep {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t button = 0;  // 0 primary, 1 secondary
    std::int32_t delay_ms = 0;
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
// The screen handles of the old design are the platform's screen here; these
// flags say whether they have been taken, for symmetry with creation and destruction.
inline bool screendc = false;
inline bool screencanvas = false;
inline bool swapbuttons = false;
inline bool delaydone = false;
inline bool pixelwarned = false;
inline bool altposlogged = false;
inline bool diagmode = false;
inline int diagwordpos = 0;
inline bool webactive = false;

// Puts every module variable back to its program-start value (zero, false, empty).
void resetModuleState();

// Today's date (the integer part of the clock's now).
TDateTime today();

// The logical mouse buttons.
inline constexpr int kPrimary = 0;
inline constexpr int kSecondary = 1;
inline constexpr int kMiddle = 2;

class TRune : public QMainWindow {
    Q_OBJECT
public:
    explicit TRune(QWidget* parent = nullptr);
    ~TRune() override;

    // ---- primitives ----
    TColor readcolour(int x, int y);
    void BSleep(int mins, int secs);
    void waitms(int ms);
    void waitseconds(int mins, int secs, bool interruptible);
    void waitclick();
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
    void makescreencanvas();

    // The status line: set and repaint at once.
    void setInstruct(const std::string& text);

    // ---- components ----
    platform::EngineTimer delaytimer;
    QPlainTextEdit* Logwin = nullptr;
    QLabel* instruct = nullptr;

protected:
    void moveEvent(QMoveEvent* event) override;  // WMMove: does nothing
};

// The main window, once created.
inline TRune* Rune = nullptr;
