// The bank run form: the user's choices for the walking runs, the six colours
// they look for on the minimap, and the reference pictures that the walking
// runs, the fishing step and the course correction search for. It also holds
// the form's own message-pumping wait and the checks a task step asks before
// handing over to a run (inventory full, too tired).
#pragma once

#include <QFrame>
#include <QWidget>

#include "engine/runeunit.h"
#include "platform/timer.h"

class QCheckBox;
class QComboBox;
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
};

inline Tbankrun* bankrun = nullptr;
