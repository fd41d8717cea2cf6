#include "runs/autosmithunit.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <charconv>

#include "engine/runeunit.h"
#include "platform/qt/placement.h"

namespace {

// The smithing menu as the tree shows it: a node's depth and text, in depth-first order.
struct SmithNode {
    int depth = 0;
    const char* text = "";
};

constexpr SmithNode kSmithNodes[] = {
    {0, "Weapons"},
    {1, "Dagger"},
    {1, "Sword"},
    {2, "Short Sword"},
    {2, "Long Sword (2)"},
    {2, "Scimitar (2)"},
    {2, "2-Handed Sword (3)"},
    {1, "Axe"},
    {2, "Hatchet"},
    {2, "Battle Axe (3)"},
    {1, "Mace"},
    {0, "Armour"},
    {1, "Helmet"},
    {2, "Medium Helmet"},
    {2, "Large Helmet (2)"},
    {1, "Shield"},
    {2, "Square Shield (2)"},
    {2, "Kite Shield (3)"},
    {1, "Armour"},
    {2, "Chain Mail Body (3)"},
    {2, "Plate Mail Body (5)"},
    {2, "Plate Mail Legs (3)"},
    {2, "Plated Skirt (3)"},
    {0, "Arrow-Heads"},
};

// Where a smithing target's queue number starts in its kind ("SMITH" and the number).
constexpr std::size_t kNumberAt = 5;
constexpr const char* kKindPrefix = "SMITH";
// The game's inventory tab and the column of its smithing menu rows.
constexpr int kInventoryTabX = 495;
constexpr int kInventoryTabY = 20;
constexpr int kMenuColumnX = 15;
constexpr int kStartPause_s = 3;
constexpr int kLoopInterval_ms = 5000;

// The queue number in a target's kind; -1 when there is none.
int queuenumber(const TTarget& target) {
    if (target.Kind.size() <= kNumberAt) return -1;
    int number = -1;
    const char* begin = target.Kind.data() + kNumberAt;
    const char* end = target.Kind.data() + target.Kind.size();
    const auto [stop, error] = std::from_chars(begin, end, number);
    return error == std::errc() && stop == end ? number : -1;
}

void addtarget(int x, int y, const std::string& kind, TColor colour) {
    TTarget target;
    target.X = x;
    target.Y = y;
    target.setKind(kind);
    target.Colour = colour;
    targets.push_back(target);
}

}  // namespace

const std::array<std::array<int, 4>, 24> Tautosmithform::smithmenu = {{
    {0, 0, 0, 0},      {10, 10, 0, 0},    {0, 0, 0, 0},      {10, 20, 10, 0},  {10, 20, 20, 0},  {10, 20, 33, 0},
    {10, 20, 45, 0},   {0, 0, 0, 0},      {10, 33, 10, 0},   {10, 33, 20, 0},  {10, 45, 0, 0},   {0, 0, 0, 0},
    {0, 0, 0, 0},      {20, 10, 10, 0},   {20, 10, 20, 0},   {0, 0, 0, 0},     {20, 20, 10, 0},  {20, 20, 20, 0},
    {0, 0, 0, 0},      {20, 33, 10, 0},   {20, 33, 20, 0},   {20, 33, 33, 0},  {20, 33, 45, 0},  {33, 0, 0, 0},
}};

Tautosmithform::Tautosmithform(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("AutoSmithing");
    auto* layout = new QGridLayout(this);

    layout->addWidget(new QLabel("Things you can smith:", this), 0, 0);
    SmithTree = new QTreeWidget(this);
    SmithTree->setObjectName("SmithTree");
    SmithTree->setHeaderHidden(true);
    std::vector<QTreeWidgetItem*> parents;
    for (const SmithNode& n : kSmithNodes) {
        parents.resize(static_cast<std::size_t>(n.depth));
        auto* item = parents.empty() ? new QTreeWidgetItem(SmithTree) : new QTreeWidgetItem(parents.back());
        item->setText(0, n.text);
        parents.push_back(item);
    }
    SmithTree->expandAll();
    SmithTree->setMinimumWidth(230);
    layout->addWidget(SmithTree, 1, 0, 4, 1);

    layout->addWidget(new QLabel("Smithing Queue:", this), 0, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    layout->addWidget(ListBox1, 1, 2, 4, 1);

    auto button = [this, layout](const char* name, const char* caption, int row) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        layout->addWidget(b, row, 1);
        return b;
    };
    Button1 = button("Button1", "Add", 1);
    Button2 = button("Button2", "Remove", 2);
    Button3 = button("Button3", "Clear", 3);
    auto* bottom = new QHBoxLayout;
    Button4 = new QPushButton("Start!", this);
    Button4->setObjectName("Button4");
    Button5 = new QPushButton("Exit", this);
    Button5->setObjectName("Button5");
    bottom->addStretch();
    bottom->addWidget(Button4);
    bottom->addWidget(Button5);
    layout->addLayout(bottom, 5, 0, 1, 3);
    // The lists take the height; the buttons keep to the top.
    layout->setRowStretch(4, 1);
    resize(560, 420);
    platform::centreOnScreen(this);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

void Tautosmithform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void Tautosmithform::FormShow() { Button3Click(); }

QTreeWidgetItem* Tautosmithform::node(const std::string& text) const {
    for (QTreeWidgetItemIterator it(SmithTree); *it != nullptr; ++it)
        if ((*it)->text(0).toStdString() == text) return *it;
    return nullptr;
}

int Tautosmithform::absoluteindex(const QTreeWidgetItem* item) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(SmithTree); *it != nullptr; ++it, ++index)
        if (*it == item) return index;
    return -1;
}

void Tautosmithform::Button1Click() {
    const QTreeWidgetItem* selected = SmithTree->currentItem();
    const int index = absoluteindex(selected);
    if (index < 0 || static_cast<std::size_t>(index) >= smithmenu.size()) return;
    const std::array<int, 4>& rows = smithmenu[static_cast<std::size_t>(index)];
    if (rows[0] == 0 || ListBox1->count() >= kMaxQueued) return;  // a category, or the queue is full

    const std::string kind = kKindPrefix + std::to_string(ListBox1->count());
    addtarget(gamex + kInventoryTabX, gamey + kInventoryTabY, kind, kNoCorrectColour);
    addtarget(smithbarx, smithbary, kind, smithbarcolour);
    addtarget(smithanvilx, smithanvily, kind, smithanvilcolour);
    for (int row : rows) {
        if (row == 0) break;
        addtarget(gamex + kMenuColumnX, gamey + row, kind, kNoCorrectColour);
    }
    ListBox1->addItem(selected->text(0));
}

void Tautosmithform::Button2Click() {
    const int selected = ListBox1->currentRow();
    if (selected < 0 || targets.empty()) return;

    // The selected item's run of targets: the first with its number and those right behind it.
    std::size_t first = 0;
    while (first < targets.size() && queuenumber(targets[first]) != selected) ++first;
    std::size_t end = first;
    while (end < targets.size() && queuenumber(targets[end]) == selected) ++end;
    // Everything behind the run moves up and its number goes down by one.
    for (std::size_t i = end; i < targets.size(); ++i)
        targets[i].setKind(kKindPrefix + std::to_string(queuenumber(targets[i]) - 1));
    targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(first), targets.begin() + static_cast<std::ptrdiff_t>(end));
    delete ListBox1->takeItem(selected);
}

void Tautosmithform::Button3Click() {
    targets.clear();
    ListBox1->clear();
}

void Tautosmithform::Button4Click() {
    if (Rune != nullptr && !Rune->queuestart(mode::AutoSmith)) return;  // the form stays as it is
    hide();
    // The first target is the inventory tab, a fixed place: clearing its
    // no-correction marker would send the colour correction after black pixels
    // and move the tab's click off the tab, so the marker stays.
    if (!targets.empty() && targets[0].Colour != kNoCorrectColour) targets[0].Colour = 0;
    if (Rune != nullptr) {
        Rune->setInstruct("Right click to stop smithing");
        Rune->BSleep(0, kStartPause_s);
        // A hold in the wait, let go of or not, ends the task before its first step.
        if (taskstop.held()) {
            Rune->shouldstop();
            close();
            return;
        }
        Rune->armloop(kLoopInterval_ms);
        // The loop runs inside this call until the task stops or pauses.
        Rune->Timer1Timer();
    }
    close();
}

void Tautosmithform::Button5Click() {
    if (Rune != nullptr) Rune->setInstruct("Click start to begin.");
    close();
}
