/*
 * Holds the road map's tables and its form. The routes table lists, for each start town, the
 * destinations the form lets the user pick, and the walks table says how each of those pairs is
 * walked. The form draws a map, puts a button under each town and takes two clicks: the first
 * picks the start and enables only the towns reachable from it; the second picks the destination,
 * hides the form, walks the pair with the bank-run form's walkers and shows the form again. The
 * choice in progress is kept in the globals roadstart, roaddest and roadphase.
 */
#include "runs/roadmapunit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/qt/placement.h"

namespace roadmap {

// Indexed by start town. Entry 0, for no start chosen, lists all seven towns, so every button is
// enabled. The lists for 1 to 4 name exactly the pairs in walks, so a new walk needs its
// destination added here too.
const std::array<std::vector<int>, 8> routes = {{
    {Falador, Varrock, BarbarianVillage, PortSarim, Rimmington, DraynorVillage, Lumbridge},
    {Varrock, BarbarianVillage, PortSarim},
    {Falador, BarbarianVillage},
    {Falador, Varrock},
    {Falador},
    {},
    {},
    {},
}};

bool canreach(int start, int town) {
    // Checked first, so the start stays enabled even with an empty list; picking it again as the
    // destination finds no walk and only shows the form again. For example, start 5 (Rimmington)
    // leaves only Rimmington enabled.
    if (town == start) return true;
    // A start outside 0 to 7 reaches nothing but itself.
    if (start < 0 || start >= static_cast<int>(routes.size())) return false;
    const std::vector<int>& reachable = routes[static_cast<std::size_t>(start)];
    return std::find(reachable.begin(), reachable.end(), town) != reachable.end();
}

// Scan orders: columns from the right each top down (yes, no, yes); rows from
// the bottom each right to left (no, no, no); columns from the left each top
// down (yes, yes, yes); rows from the top each left to right (yes, yes, no).
const std::array<Walk, 8> walks = {{
    {Falador, Varrock, nullptr, &Tbankrun::bank, true, false, true},
    {Falador, BarbarianVillage, nullptr, &Tbankrun::rivercolour, true, false, true},
    {Falador, PortSarim, &Tbankrun::portsarimterminus, nullptr, false, false, false},
    {Varrock, Falador, &Tbankrun::faladorterminus, nullptr, true, true, true},
    {Varrock, BarbarianVillage, &Tbankrun::barbarianterminus, nullptr, true, true, true},
    {BarbarianVillage, Falador, &Tbankrun::faladorterminus, nullptr, true, true, true},
    {BarbarianVillage, Varrock, nullptr, &Tbankrun::bank, true, false, true},
    {PortSarim, Falador, nullptr, &Tbankrun::bank, true, true, false},
}};

const Walk* walkBetween(int from, int to) {
    // Linear search for the first match; each pair appears once in the table, so the order of the
    // rows does not matter.
    for (const Walk& w : walks)
        if (w.from == from && w.to == to) return &w;
    return nullptr;
}

}  // namespace roadmap

namespace {

struct TownPlace {
    const char* caption;
    int x;  // the button's centre on the map picture
    int y;
};

// Map places, in town order.
const TownPlace kTowns[roadmap::kTownCount] = {
    {"Falador", 250, 170},        {"Varrock", 560, 110},        {"Barbarian Village", 410, 90},
    {"Port Sarim", 270, 390},     {"Rimmington", 140, 360},     {"Draynor Village", 380, 300},
    {"Lumbridge", 600, 360},
};

constexpr int kMapWidth = 804;
constexpr int kMapHeight = 466;

// The map picture: land, water, the roads between the towns and a dot per town.
QPixmap drawTownMap() {
    QPixmap map(kMapWidth, kMapHeight);
    map.fill(QColor(112, 150, 80));
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 100, 170));
    QPainterPath sea;
    sea.moveTo(0, 430);
    sea.cubicTo(150, 420, 240, 466, 330, 440);
    sea.lineTo(330, kMapHeight);
    sea.lineTo(0, kMapHeight);
    p.drawPath(sea);
    p.setPen(QPen(QColor(60, 100, 170), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(470, 0, 480, 200);
    p.drawLine(480, 200, 520, kMapHeight);
    p.setPen(QPen(QColor(150, 120, 80), 5, Qt::SolidLine, Qt::RoundCap));
    for (const roadmap::Walk& w : roadmap::walks) {
        // Towns are numbered from 1, hence the minus one; a pair walked both ways draws the same
        // line twice.
        const TownPlace& a = kTowns[w.from - 1];
        const TownPlace& b = kTowns[w.to - 1];
        p.drawLine(a.x, a.y, b.x, b.y);
    }
    p.setPen(QPen(QColor(60, 40, 20), 1));
    p.setBrush(QColor(230, 210, 160));
    // Drawn after the roads so the dots sit on top of them.
    for (const TownPlace& t : kTowns) p.drawEllipse(QPoint(t.x, t.y), 7, 7);
    return map;
}

}  // namespace

TRoadmapform::TRoadmapform(QWidget* parent) : QWidget(parent) {
    // Qt::Window makes it a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle("Roadmap Navigation");
    setFixedSize(kMapWidth, kMapHeight);
    mapgif = new QLabel(this);
    mapgif->setPixmap(drawTownMap());
    mapgif->setGeometry(0, 0, kMapWidth, kMapHeight);

    // Maps town order onto the oddly named fields; townButtons must list them in the same order.
    QPushButton** buttons[roadmap::kTownCount] = {&terminusbutton, &Button2, &Button4, &Button5,
                                                  &Button6,        &Button7, &Button1};
    for (int i = 0; i < roadmap::kTownCount; ++i) {
        const int town = i + 1;
        auto* button = new QPushButton(kTowns[i].caption, this);
        // The tag holds the town number that enableReachable reads back.
        button->setProperty("Tag", town);
        // Sized first so that its width is known, then centred under the town's dot, 10 pixels
        // below the dot's centre.
        button->adjustSize();
        button->move(kTowns[i].x - button->width() / 2, kTowns[i].y + 10);
        connect(button, &QPushButton::clicked, this, [this, town] { terminusbuttonClick(town); });
        *buttons[i] = button;
    }
    // No enableReachable call is needed, because new buttons are enabled, which is what
    // canreach(0, town) gives for every town.
    roadstart = 0;
    roadphase = 0;
    platform::centreOnScreen(this);
}

std::vector<QPushButton*> TRoadmapform::townButtons() const {
    return {terminusbutton, Button2, Button4, Button5, Button6, Button7, Button1};
}

void TRoadmapform::enableReachable(int start) {
    for (QPushButton* button : townButtons()) button->setEnabled(roadmap::canreach(start, button->property("Tag").toInt()));
}

void TRoadmapform::terminusbuttonClick(int town) {
    // Phase 0 takes the start and narrows the buttons; the next click is taken as the destination.
    if (roadphase == 0) {
        roadstart = town;
        roadphase = 1;
        enableReachable(roadstart);
        return;
    }
    roaddest = town;
    hide();
    // The form stays hidden through autowalk, which shows it again; afterwards the globals return
    // to no start and every town is enabled.
    autowalk(roadstart, roaddest);
    roadphase = 0;
    roadstart = 0;
    roaddest = 0;
    enableReachable(0);
}

void TRoadmapform::autowalk(int start, int destination) {
    const roadmap::Walk* walk = roadmap::walkBetween(start, destination);
    // With no walk for the pair, or no bank-run form, nothing is walked, but the form is still
    // shown.
    if (walk != nullptr && bankrun != nullptr) {
        // Every walk follows the colour of the bank-run form's path panel, and the goal is a
        // picture or a panel's colour, whichever member pointer the walk sets. For example,
        // Falador to Port Sarim uses the portsarimterminus picture with all three scan flags
        // false.
        const TColor path = bankrun->path->colour();
        if (walk->picture != nullptr)
            bankrun->dowalk(bankrun->*walk->picture, path, walk->topToBottom, walk->leftToRight, walk->columnMajor);
        else
            bankrun->dowalkcolour((bankrun->*walk->colour)->colour(), path, walk->topToBottom, walk->leftToRight,
                                  walk->columnMajor);
    }
    show();
}
