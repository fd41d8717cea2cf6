// The bank run form holds what the walks need from the user: the options,
// the six minimap colours and the pictures searched for (also by the fishing
// step and the course correction). It also owns the walks' message-pumping
// wait and the two checks a step makes before a walk takes over (inventory
// full, too tired).
#pragma once

#include <QFrame>
#include <QWidget>

#include "engine/runeunit.h"
#include "screen/searchcolour.h"
#include "platform/timer.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// A small borderless panel that shows one colour; double-clicking it starts a
// colour pick.
class TColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColourPanel(TColor colour, QWidget* parent = nullptr);

    TColor colour() const { return colour_; }
    void setColour(TColor colour);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TColor colour_ = 0;
};

class Tbankrun : public QWidget {
    Q_OBJECT
public:
    explicit Tbankrun(QWidget* parent = nullptr);

    // ---- the colours as the form starts with them ----
    static constexpr TColor kWallColour = 0x00686468;        // (104, 100, 104)
    static constexpr TColor kPathColour = 0x00484448;        // (72, 68, 72)
    static constexpr TColor kPathDefaultColour = 0x00404040;  // "Default" of the path panel
    static constexpr TColor kBankColour = 0x00180870;        // (112, 8, 24)
    static constexpr TColor kOrangeTextColour = 0x004894FF;  // (255, 148, 72)
    static constexpr TColor kLandmarkColour = 0x00676060;    // (96, 96, 103)
    static constexpr TColor kRiverColour = 0x00804428;       // (40, 68, 128)

    // ---- handlers ----
    void FormCreate();
    void usebankrunClick();
    void WallDblClick();
    void pathDblClick();
    void bankDblClick();
    void orangetextDblClick();
    void landmarkcolourDblClick();
    void rivercolourDblClick();
    void Button1Click();  // Default: wall
    void Button4Click();  // Default: path
    void Button5Click();  // Default: bank floor
    void Button3Click();  // Default: orange text
    void Button6Click();  // Default: landmark
    void Button7Click();  // Default: river
    void Button2Click();  // Ok
    void helpbuttonClick();
    void Button11Click();  // Bed Run Help

    // ---- the form's own wait: pumps messages on its own timer ----
    void msleep(int ms);
    void delaytimerTimer();

    // ---- checks a task step asks ----
    // True when an item lies in the last inventory slot. Takes 2.2 s and
    // leaves the cursor at the game view's corner point (20, 20).
    bool inventoryfull();
    // True when the game's "You are too tired to" message shows in the chat.
    bool istootired();

    // ---- minimap navigation ----
    // The colour search over the minimap area; point is written only on a hit.
    bool findfirstcolour(TColor colour, platform::Point& point, bool topToBottom, bool leftToRight, bool columnMajor,
                         int tolerance, TMinimapSectors sectors);
    // Chooses the landmark picture of the current mode and site (unchanged for
    // other modes or with no site selected).
    void decidelandmark();
    // Finds the landmark and the player marker and stores where the player
    // stands beside the landmark. False when the landmark is not on the minimap.
    bool recordplayer();
    // Nudges a minimap click off walls and away from object markers, where the
    // character would not go; the log says when the point had to move.
    void avoid(int x, int y, platform::Point& target);
    // The general walks: follow a path colour until a picture (dowalk) or a
    // colour (dowalkcolour) shows, or the secondary button is held.
    void dowalk(const TImage& target, TColor pathcolour, bool topToBottom, bool leftToRight, bool columnMajor);
    void dowalkcolour(TColor target, TColor pathcolour, bool topToBottom, bool leftToRight, bool columnMajor);

    // ---- banker and bank window ----
    // Probes random pure-black points of the game view until one shows the
    // banker's hover text (point) or the secondary button is down ((0, 0)).
    void findbanker(platform::Point& point);
    // Talks to a banker until the bank window opens. False when the user
    // stopped the task during the banker search (nothing was clicked then).
    bool talktobanker(const std::string& runname);
    // Moves count items one by one into (deposit) or out of the bank; -1 is all.
    void bankobject(const TImage& item, bool deposit, int count);
    void closebank();
    void depositore();

    // ---- the runs ----
    void dobankrun();
    // Takes a tired character to a bed of its site, lets it rest and walks it back.
    void dobedrun();
    // Walks back to where the run started; bed chooses the log texts and, at
    // two mining sites, the route.
    void gohome(bool bed);
    // The smelting mode's whole step: ore out of the bank, to the furnace,
    // bar by bar into bronze, back to the bank and the bars into it.
    void autosmelt();

    // ---- invisible test buttons ----
    void Button8Click();
    void Button9Click();
    void Button10Click();

    // ---- choices ----
    QCheckBox* usebankrun = nullptr;      // "Use Bank Run"
    QCheckBox* usebedrun = nullptr;       // "Use Bed Run"
    QComboBox* miningsite = nullptr;
    QComboBox* oretypebox = nullptr;
    QComboBox* fishingsite = nullptr;
    QComboBox* fishtypebox = nullptr;
    QCheckBox* chkDroprubbish = nullptr;  // "Drop rubbish fish"

    // ---- colour panels (the runs use the panels' colours) ----
    TColourPanel* Wall = nullptr;
    TColourPanel* path = nullptr;
    TColourPanel* bank = nullptr;
    TColourPanel* orangetext = nullptr;
    TColourPanel* landmarkcolour = nullptr;
    TColourPanel* rivercolour = nullptr;

    // ---- buttons and labels ----
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button2 = nullptr;     // "Ok"
    QPushButton* helpbutton = nullptr;  // "Bank Run Help"
    QPushButton* Button11 = nullptr;    // "Bed Run Help"
    QLabel* bankrunhelp = nullptr;      // colour-pick prompts

    platform::EngineTimer delaytimer;
    // The end flag of the running msleep (shared by nested waits).
    bool msleepdone = false;
    // The landmark picture the walking runs chose last; none until then.
    TImage* currentlandmark = nullptr;
    // Top-left of the landmark at the last recording (from the game origin), and
    // the player marker's top-left minus the landmark's: (0, 0) before any.
    platform::Point landmarkpos{};
    platform::Point playeroffset{};

    // Invisible test buttons and the panel that holds the road map's pictures.
    QPushButton* Button8 = nullptr;   // "Button8"
    QPushButton* Button9 = nullptr;   // "Button9"
    QPushButton* Button10 = nullptr;  // "record"
    QFrame* Panel1 = nullptr;

    // ---- reference pictures ----
    TImage swvarrocklandmark, barbvilllandmark, sevarrockgroundmat, rimmingtongroundmat;
    TImage karamjalandmark, sealandmark, player, guardhouse, imgSEVarrock2, DraynorBank;
    TImage banker, accessbank, bankerbusy, bankheader, closebankpic, whiteone, redone, tootired;
    TImage tin, copper, iron, coal, clay, shrimp, bronze;
    TImage intersection, rest, karamjabedhut, draynorbed, faladorsouthbed;
    TImage imgFaladorFurnace, imgfaladorbank, imgSmelt, imgTuna, imgDrop;
    TImage faladorterminus, barbarianterminus, portsarimterminus, sevarrocklandmark, tmpclr;

    // A reference picture by its component name (case ignored); null when the
    // form has none of that name.
    TImage* picture(const std::string& name);

private:
    void buildform();
    void loadpictures();
    void pickcolour(TColourPanel* panel);
    TImage* itempicture();  // what the bank run deposits
};

inline Tbankrun* bankrun = nullptr;

// Nearness of the point (px, py) to (cx, cy): |cx - px| < dx and |cy - py| < dy,
// both strict. The arguments interleave the two points' coordinates.
bool isnear(int cx, int px, int cy, int py, int dx, int dy);
// The full template search of a picture in a screen rectangle.
bool findimageinrect(const TImage& picture, const platform::Rect& area);
// Moves the cursor to point first when both its coordinates are non-zero, then
// looks for the picture in the hover text of a figure.
bool findbankertext(const TImage& picture, platform::Point point);
