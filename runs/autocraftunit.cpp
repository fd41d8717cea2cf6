/*
 * Builds the crafting window, where items from the pottery menu are queued and then turned into
 * click targets for the run. Adding takes the selected menu item, up to kMaxQueued entries, and
 * duplicates are allowed. Start asks Rune to start the AutoCraft mode, writes one target per
 * queued item after entry 0, hides the window and arms the loop.
 */
#include "runs/autocraftunit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "engine/runeunit.h"
#include "platform/qt/placement.h"

namespace {

// The pottery menu: an item's row, as an offset from the game origin.
struct CraftRow {
    const char* item = "";
    int x = 0;
    int y = 0;
};

// Item names here must match the queue's texts exactly. Button4Click looks offsets up by name.
constexpr CraftRow kCraftRows[] = {
    {"Pie dish", 13, 7},
    {"Pot", 13, 19},
    {"Bowl", 13, 31},
};

constexpr int kLoopInterval_ms = 2000;

}  // namespace

TAutoCraft::TAutoCraft(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("AutoCraft");
    auto* layout = new QGridLayout(this);

    layout->addWidget(new QLabel("Things you can craft:", this), 0, 0);
    craftlist = new QListWidget(this);
    craftlist->setObjectName("craftlist");
    for (const CraftRow& row : kCraftRows) craftlist->addItem(row.item);
    // Columns: menu list at 0, Add/Remove/Clear at 1, queue at 2. Both lists span rows 1 to 4.
    layout->addWidget(craftlist, 1, 0, 4, 1);

    layout->addWidget(new QLabel("Crafting Queue:", this), 0, 2);
    queue = new QListWidget(this);
    queue->setObjectName("queue");
    layout->addWidget(queue, 1, 2, 4, 1);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    Button1 = button("Button1", "Add");
    Button2 = button("Button2", "Remove");
    Button3 = button("Button3", "Clear");
    layout->addWidget(Button1, 1, 1);
    layout->addWidget(Button2, 2, 1);
    layout->addWidget(Button3, 3, 1);
    Button4 = button("Button4", "Start!");
    Button5 = button("Button5", "Exit");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button4);
    bottom->addWidget(Button5);
    layout->addLayout(bottom, 5, 0, 1, 3);
    // The lists take the height; the buttons keep to the top.
    layout->setRowStretch(4, 1);
    resize(420, 300);
    platform::centreOnScreen(this);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(craftlist, &QListWidget::itemDoubleClicked, this, [this] { craftlistDblClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

void TAutoCraft::Button1Click() {
    const QListWidgetItem* selected = craftlist->currentItem();
    // The current item can exist without being selected, for example after a click that cleared
    // the selection, so both are checked.
    if (selected == nullptr || !selected->isSelected() || queue->count() >= kMaxQueued) return;
    queue->addItem(selected->text());
}

void TAutoCraft::craftlistDblClick() { Button1Click(); }

void TAutoCraft::Button2Click() {
    const int selected = queue->currentRow();
    if (selected < 0) return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete queue->takeItem(selected);
}

void TAutoCraft::Button3Click() { queue->clear(); }

void TAutoCraft::Button4Click() {
    if (Rune != nullptr && !Rune->queuestart(mode::AutoCraft)) return;  // the form stays as it is
    // Entry 0, the wheel or furnace of the set-up, stays; the menu rows follow it.
    const std::size_t count = static_cast<std::size_t>(queue->count());
    // The resize also drops targets left over from a longer earlier queue. For example, a queue of
    // "Pot" and "Bowl" gives three targets, with [1] at (13, 19) and [2] at (13, 31).
    targets.resize(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string item = queue->item(static_cast<int>(i))->text().toStdString();
        TTarget& target = targets[i + 1];
        // Each target is reset first, so a name matching no row keeps the default X and Y rather
        // than a previous run's.
        target = TTarget{};
        target.setKind("CRAFT");
        for (const CraftRow& row : kCraftRows)
            if (item == row.item) {
                target.X = row.x;
                target.Y = row.y;
            }
    }
    hide();
    // Without Rune the targets are still written and the window hidden, but no loop is armed.
    if (Rune != nullptr) {
        Rune->setInstruct(stoptext);
        Rune->armloop(kLoopInterval_ms);
    }
}

void TAutoCraft::Button5Click() { close(); }
