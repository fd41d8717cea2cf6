/*
 * Holds the bank run's settings form and the checks a task step makes from it. TColourPanel shows
 * one colour and reports a double-click, which starts a pick loop that samples the pixel under the
 * cursor until the secondary button is held. The form's reference pictures are loaded and found by
 * name through one table of member pointers. Its own timer-driven msleep is used by the colour
 * pick and by inventoryfull. inventoryfull hovers the cursor over the last inventory slot and
 * looks for orange hover text, while istootired searches the chat area for the "too tired"
 * picture.
 */
#include "runs/bankrununit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/runeunit_pictures.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"
#include "screen/pictures.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"
#include "services/helpfiles.h"

namespace {

// Places of the game view (offsets from the game origin).
constexpr platform::Point kInventoryIcon{495, 20};
// The last inventory slot; inventoryfull rests the cursor here so that an item in it shows its
// name.
constexpr platform::Point kLastSlot{480, 225};
constexpr platform::Point kCornerPoint{20, 20};
// Rects hold left, top, right and bottom offsets from the game origin, as ingame reads them.
constexpr platform::Rect kItemHoverArea{0, 0, 50, 20};
constexpr platform::Rect kTirednessArea{0, 270, 205, 320};

// The colour tolerance passed to the hover-text search in inventoryfull.
constexpr int kWalkTolerance = 8;

// Shifts a game-view rect to screen coordinates; with gamex 100 and gamey 50, kTirednessArea
// becomes (100, 320, 305, 370).
platform::Rect ingame(const platform::Rect& r) {
    return {gamex + r.left, gamey + r.top, gamex + r.right, gamey + r.bottom};
}

// Goes through the engine's mouse movement when an engine exists, and otherwise sets the cursor
// straight; both add the game origin.
void moveto(platform::Point p) {
    if (Rune != nullptr)
        Rune->movemouse(gamex + p.x, gamey + p.y);
    else
        platform::input().setCursorPos(gamex + p.x, gamey + p.y);
}

}  // namespace

// ---- the colour panel ----

TColourPanel::TColourPanel(TColor colour, QWidget* parent) : QFrame(parent), colour_(colour) {
    setFrameShape(QFrame::NoFrame);
    // A fixed 33 by 33 frameless panel, so paintEvent's fill is all that shows.
    setFixedSize(33, 33);
}

void TColourPanel::setColour(TColor colour) {
    // The top byte is dropped before comparing, so 0xFF404040 is stored as 0x00404040 and counts
    // as equal to it.
    colour &= 0x00FFFFFFu;
    // An unchanged colour skips the repaint, which matters while pickcolour sets the colour every
    // 100 ms.
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void TColourPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, then the form's pick starts from the signal.
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void TColourPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(platform::redOf(colour_), platform::greenOf(colour_), platform::blueOf(colour_)));
}

// ---- the form ----

Tbankrun::Tbankrun(QWidget* parent) : QWidget(parent), delaytimer([this] { delaytimerTimer(); }, 1000, false) {
    // The window flag makes the form a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle("Bank Run");
    // Pictures load before buildform, which shows sevarrockgroundmat's picture; FormCreate runs
    // last because it touches the widgets buildform makes.
    loadpictures();
    buildform();
    FormCreate();
    platform::centreOnScreen(this);
}

void Tbankrun::buildform() {
    auto* layout = new QVBoxLayout(this);
    auto check = [](const char* name, const char* caption, QWidget* parent) {
        auto* box = new QCheckBox(caption, parent);
        box->setObjectName(name);
        return box;
    };
    auto list = [](const char* name, QWidget* parent, std::initializer_list<const char*> items) {
        auto* box = new QComboBox(parent);
        box->setObjectName(name);
        for (const char* item : items) box->addItem(item);
        return box;
    };

    usebankrun = check("usebankrun", "Use Bank Run", this);
    usebedrun = check("usebedrun", "Use Bed Run", this);
    auto* runs = new QHBoxLayout;
    runs->addWidget(usebankrun);
    runs->addWidget(usebedrun);
    runs->addStretch();
    layout->addLayout(runs);

    auto* mining = new QGroupBox("Mining", this);
    auto* mininglayout = new QVBoxLayout(mining);
    mininglayout->addWidget(new QLabel("I am mining at this mining site:", mining));
    // The entries' order is their index, and FormCreate starts each box at its first entry.
    miningsite = list("miningsite", mining,
                      {"South West Varrock", "Barbarian Village", "South East Varrock (Broken!)", "Rimmington"});
    mininglayout->addWidget(miningsite);
    mininglayout->addWidget(new QLabel("I am mining this ore type:", mining));
    oretypebox = list("oretypebox", mining, {"Tin ore", "Copper ore", "Iron ore", "Coal ore", "Clay"});
    mininglayout->addWidget(oretypebox);

    auto* fishing = new QGroupBox("Fishing", this);
    auto* fishinglayout = new QVBoxLayout(fishing);
    fishinglayout->addWidget(new QLabel("I am fishing at this fishing site:", fishing));
    fishingsite = list("fishingsite", fishing, {"Karamja Island", "East Port Sarim"});
    fishinglayout->addWidget(fishingsite);
    fishinglayout->addWidget(new QLabel("I am fishing this fish type:", fishing));
    fishtypebox = list("fishtypebox", fishing, {"Lobsters", "Swordfish", "Shrimp"});
    fishinglayout->addWidget(fishtypebox);
    chkDroprubbish = check("chkDroprubbish", "Drop rubbish fish", fishing);
    fishinglayout->addWidget(chkDroprubbish);

    auto* sites = new QHBoxLayout;
    sites->addWidget(mining);
    sites->addWidget(fishing);
    layout->addLayout(sites);

    auto* colours = new QGroupBox("Double click colours to alter", this);
    auto* grid = new QGridLayout(colours);
    int row = 0;
    // Row is captured by reference and advanced on each call, so the six colour rows land on grid
    // rows 0 to 5.
    auto colourrow = [&](TColourPanel*& panel, const char* panelname, TColor colour, const char* label,
                         QPushButton*& button, const char* buttonname) {
        panel = new TColourPanel(colour, colours);
        panel->setObjectName(panelname);
        button = new QPushButton("Default", colours);
        button->setObjectName(buttonname);
        grid->addWidget(panel, row, 0);
        grid->addWidget(new QLabel(label, colours), row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    };
    // Each panel is paired with its own Default button; the button names do not follow the row
    // order.
    colourrow(Wall, "Wall", kWallColour, "Wall colour", Button1, "Button1");
    colourrow(path, "path", kPathColour, "Path colour", Button4, "Button4");
    colourrow(bank, "bank", kBankColour, "Bank floor colour", Button5, "Button5");
    colourrow(orangetext, "orangetext", kOrangeTextColour, "Orange text colour", Button3, "Button3");
    colourrow(landmarkcolour, "landmarkcolour", kLandmarkColour, "Landmark colour", Button6, "Button6");
    colourrow(rivercolour, "rivercolour", kRiverColour, "River colour", Button7, "Button7");
    layout->addWidget(colours);

    // The one reference picture the form shows.
    auto* groundmat = new QLabel(this);
    groundmat->setObjectName("sevarrockgroundmat");
    groundmat->setPixmap(QPixmap::fromImage(screen::imageOfFrame(sevarrockgroundmat.Picture)));
    layout->addWidget(groundmat);

    // The placeholder text is cleared in FormCreate; the label then carries the colour-pick
    // prompts.
    bankrunhelp = new QLabel("Bankrunhelp", this);
    bankrunhelp->setObjectName("bankrunhelp");
    layout->addWidget(bankrunhelp);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    // The button lambda adds to the bottom row in call order, so Ok comes after the stretch, at
    // the right.
    helpbutton = button("helpbutton", "Bank Run Help");
    Button11 = button("Button11", "Bed Run Help");
    buttons->addStretch();
    Button2 = button("Button2", "Ok");
    layout->addLayout(buttons);

    // Test buttons and the road map's picture panel: present, never shown.
    Button8 = button("Button8", "Button8");
    Button10 = button("Button10", "record");
    Button9 = button("Button9", "Button9");
    // The hidden buttons still sit in the bottom row and are connected below, so code can still
    // click them.
    for (QPushButton* hidden : {Button8, Button10, Button9}) hidden->setVisible(false);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setVisible(false);
    // The form takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A box set from code runs its handler as a click would.
    connect(usebankrun, &QCheckBox::toggled, this, [this] { usebankrunClick(); });
    connect(Wall, &TColourPanel::doubleClicked, this, [this] { WallDblClick(); });
    connect(path, &TColourPanel::doubleClicked, this, [this] { pathDblClick(); });
    connect(bank, &TColourPanel::doubleClicked, this, [this] { bankDblClick(); });
    connect(orangetext, &TColourPanel::doubleClicked, this, [this] { orangetextDblClick(); });
    connect(landmarkcolour, &TColourPanel::doubleClicked, this, [this] { landmarkcolourDblClick(); });
    connect(rivercolour, &TColourPanel::doubleClicked, this, [this] { rivercolourDblClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(helpbutton, &QPushButton::clicked, this, [this] { helpbuttonClick(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
}

namespace {

// A picture member paired with its component name, so one table serves both loading and lookup by
// name.
struct PictureSlot {
    TImage Tbankrun::*image;
    const char* name;
};

// Forty entries, one for each TImage member in the header; a member missing here is neither loaded
// nor found by picture().
constexpr PictureSlot kPictures[] = {
    {&Tbankrun::swvarrocklandmark, "swvarrocklandmark"},
    {&Tbankrun::barbvilllandmark, "barbvilllandmark"},
    {&Tbankrun::sevarrockgroundmat, "sevarrockgroundmat"},
    {&Tbankrun::rimmingtongroundmat, "rimmingtongroundmat"},
    {&Tbankrun::karamjalandmark, "karamjalandmark"},
    {&Tbankrun::sealandmark, "sealandmark"},
    {&Tbankrun::player, "player"},
    {&Tbankrun::guardhouse, "guardhouse"},
    {&Tbankrun::imgSEVarrock2, "imgSEVarrock2"},
    {&Tbankrun::DraynorBank, "DraynorBank"},
    {&Tbankrun::banker, "banker"},
    {&Tbankrun::accessbank, "accessbank"},
    {&Tbankrun::bankerbusy, "bankerbusy"},
    {&Tbankrun::bankheader, "bankheader"},
    {&Tbankrun::closebankpic, "closebankpic"},
    {&Tbankrun::whiteone, "whiteone"},
    {&Tbankrun::redone, "redone"},
    {&Tbankrun::tootired, "tootired"},
    {&Tbankrun::tin, "tin"},
    {&Tbankrun::copper, "copper"},
    {&Tbankrun::iron, "iron"},
    {&Tbankrun::coal, "coal"},
    {&Tbankrun::clay, "clay"},
    {&Tbankrun::shrimp, "shrimp"},
    {&Tbankrun::bronze, "bronze"},
    {&Tbankrun::intersection, "intersection"},
    {&Tbankrun::rest, "rest"},
    {&Tbankrun::karamjabedhut, "karamjabedhut"},
    {&Tbankrun::draynorbed, "draynorbed"},
    {&Tbankrun::faladorsouthbed, "faladorsouthbed"},
    {&Tbankrun::imgFaladorFurnace, "imgFaladorFurnace"},
    {&Tbankrun::imgfaladorbank, "imgfaladorbank"},
    {&Tbankrun::imgSmelt, "imgSmelt"},
    {&Tbankrun::imgTuna, "imgTuna"},
    {&Tbankrun::imgDrop, "imgDrop"},
    {&Tbankrun::faladorterminus, "faladorterminus"},
    {&Tbankrun::barbarianterminus, "barbarianterminus"},
    {&Tbankrun::portsarimterminus, "portsarimterminus"},
    {&Tbankrun::sevarrocklandmark, "sevarrocklandmark"},
    {&Tbankrun::tmpclr, "tmpclr"},
};

}  // namespace

void Tbankrun::loadpictures() {
    // Each member is loaded through its pointer-to-member on this form.
    for (const PictureSlot& slot : kPictures) loadtemplate(this->*slot.image, slot.name);
}

TImage* Tbankrun::picture(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const PictureSlot& slot : kPictures)
        if (wanted.compare(QLatin1String(slot.name), Qt::CaseInsensitive) == 0) return &(this->*slot.image);
    return nullptr;
}

void Tbankrun::FormCreate() {
    bankrunhelp->setText("");
    // All four site and type boxes start at their first entry.
    for (QComboBox* box : {miningsite, oretypebox, fishingsite, fishtypebox}) {
        // Setting an index from code runs nothing.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(0);
    }
}

void Tbankrun::usebankrunClick() {
    // The bank run needs the inventory check; unchecking leaves that check alone.
    if (usebankrun->isChecked() && Rune != nullptr && Rune->invfullcheck != nullptr)
        Rune->invfullcheck->setChecked(true);
}

// ---- colour picks ----

void Tbankrun::pickcolour(TColourPanel* panel) {
    // repaint draws the prompt at once, before the pick loop starts.
    bankrunhelp->setText("Move cursor over desired colour and right click");
    bankrunhelp->repaint();
    // The test comes first: a button already held ends the pick before any read-out.
    while (Rune != nullptr && !Rune->ButtonIsDown(kSecondary) && isVisible()) {
        const platform::Point cursor = platform::input().cursorPos();
        // The panel follows the pixel under the cursor, so the user sees the colour before holding
        // the button.
        panel->setColour(Rune->readcolour(cursor.x, cursor.y));
        msleep(100);
        // Application shutdown breaks the loop even while the button is up.
        if (platform::clock().applicationEnding()) break;
    }
    // Only the landmark pick rewrites a picture: the landmark the walks chose last takes the new
    // colour.
    if (panel == landmarkcolour && currentlandmark != nullptr) {
        // Wildcard pixels stay as they are, so the picture still matches anything there.
        for (TColor& pixel : currentlandmark->Picture.pixels)
            if ((pixel & 0x00FFFFFFu) != kDontCare) pixel = landmarkcolour->colour();
    }
    // The message shows however the loop ended, including with no engine.
    bankrunhelp->setText("Colour stored");
    bankrunhelp->repaint();
}

void Tbankrun::WallDblClick() { pickcolour(Wall); }
void Tbankrun::pathDblClick() { pickcolour(path); }
void Tbankrun::bankDblClick() { pickcolour(bank); }
void Tbankrun::orangetextDblClick() { pickcolour(orangetext); }
void Tbankrun::landmarkcolourDblClick() { pickcolour(landmarkcolour); }
void Tbankrun::rivercolourDblClick() { pickcolour(rivercolour); }

// ---- Default buttons ----

void Tbankrun::Button1Click() { Wall->setColour(kWallColour); }
// The path's default is a plain grey, not the colour the form starts with.
void Tbankrun::Button4Click() { path->setColour(kPathDefaultColour); }
// These defaults equal the starting colours; only the path's differs.
void Tbankrun::Button5Click() { bank->setColour(kBankColour); }
void Tbankrun::Button3Click() { orangetext->setColour(kOrangeTextColour); }
void Tbankrun::Button6Click() { landmarkcolour->setColour(kLandmarkColour); }
void Tbankrun::Button7Click() { rivercolour->setColour(kRiverColour); }

void Tbankrun::Button2Click() { close(); }
// The two help topics are named as the help files spell them, one with an underscore and one with
// a space.
void Tbankrun::helpbuttonClick() { helpfiles::showTopic("Bank_Run"); }
void Tbankrun::Button11Click() { helpfiles::showTopic("Bed Run"); }

// ---- the form's own wait ----

void Tbankrun::msleep(int ms) {
    // The engine's one timed wait, on this form's own timer.
    taskstop.timedwait(delaytimer, msleepdone, ms);
}

void Tbankrun::delaytimerTimer() {
    // The timer fires once per wait: it is switched off and the end flag set, which lets timedwait
    // return.
    delaytimer.setEnabled(false);
    msleepdone = true;
}

// ---- checks a task step asks ----

bool Tbankrun::inventoryfull() {
    // Waits after the first go through the engine when one exists; the first wait always uses the
    // form's own msleep.
    auto wait = [this](int ms) {
        if (Rune != nullptr)
            Rune->waitms(ms);
        else
            msleep(ms);
    };
    // Tab, wait 1000 ms, last slot, wait 1000 ms, search, corner, wait 200 ms: about 2.2 s in all.
    moveto(kInventoryIcon);
    msleep(1000);
    moveto(kLastSlot);
    wait(1000);
    // The item's name shows in the orange hover text while the cursor rests on it.
    platform::Point found;
    // The search covers the game view's top-left 50 by 20 area at tolerance 8 with no minimap
    // sectors; only the hit counts, and found is not used.
    const bool full = findcolour(orangetext->colour(), found, ingame(kItemHoverArea), true, true, false,
                                 kWalkTolerance, TMinimapSectors{});
    // The cursor is parked off the slot before returning, so the hover text goes away.
    moveto(kCornerPoint);
    wait(200);
    return full;
}

bool Tbankrun::istootired() {
    platform::Rect found;
    // A hit anywhere in the chat area from (0, 270) to (205, 320) of the game view counts; where
    // it was found is ignored.
    return findbitmap(tootired.bitmap(), found, ingame(kTirednessArea));
}
