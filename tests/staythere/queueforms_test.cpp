// The smithing and crafting queue forms: the targets they write, their limits,
// and the smithing queue's removal of one item's run.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "staythere/fixture.h"

namespace {

// One target as a test expects it: position, kind string and colour, checked field by field
// against the shared targets list.
struct Expected {
    int x;
    int y;
    const char* kind;
    TColor colour;
};

// Stops the test on a size mismatch before any indexing, so the loop never reads past the end of
// targets; each failed field is tagged with its index.
void expecttargets(const std::vector<Expected>& expected) {
    ASSERT_EQ(targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(targets[i].X, expected[i].x) << i;
        EXPECT_EQ(targets[i].Y, expected[i].y) << i;
        EXPECT_EQ(targets[i].Kind, expected[i].kind) << i;
        EXPECT_EQ(targets[i].Colour, expected[i].colour) << i;
    }
}

// Gives the game origin, bar and anvil distinct positions and colours so that every written target
// can be traced back to the value it came from.
class SmithingQueue : public StayThereTest {
protected:
    void SetUp() override {
        StayThereTest::SetUp();
        gamex = 100;
        gamey = 50;
        smithbarx = 300;
        smithbary = 200;
        smithbarcolour = 0x111111;
        smithanvilx = 250;
        smithanvily = 260;
        smithanvilcolour = 0x222222;
        smith = std::make_unique<Tautosmithform>();
        // Form code reaches the form through this shared pointer; TearDown clears it before the
        // form is destroyed, so no test sees a dangling pointer.
        autosmithform = smith.get();
    }
    void TearDown() override {
        autosmithform = nullptr;
        smith.reset();
        StayThereTest::TearDown();
    }
    // Selects the named tree node and presses add; a name the tree lacks fails the test here
    // instead of silently adding nothing.
    void add(const std::string& item) {
        QTreeWidgetItem* node = smith->node(item);
        ASSERT_NE(node, nullptr) << item;
        smith->SmithTree->setCurrentItem(node);
        smith->Button1->click();
    }

    std::unique_ptr<Tautosmithform> smith;
};

TEST_F(SmithingQueue, AnItemBecomesInventoryBarAnvilAndItsMenuRows) {
    add("Dagger");
    // Dagger, the first queue item, gives five SMITH0 targets: inventory, then the bar and anvil
    // copied from the globals above, then two menu rows at the game origin plus (15, 10), i.e.
    // 100+15 and 50+10.
    expecttargets({{595, 70, "SMITH0", 1243},
                   {300, 200, "SMITH0", 0x111111},
                   {250, 260, "SMITH0", 0x222222},
                   {115, 60, "SMITH0", 1243},
                   {115, 60, "SMITH0", 1243}});
    add("Arrow-Heads");
    // Arrow-Heads adds only four targets because its menu table has one nonzero row ({33,0,0,0});
    // being second in the queue, its kind is SMITH1.
    ASSERT_EQ(targets.size(), 5u + 4u);
    EXPECT_EQ(targets.back().Y, 50 + 33);
    EXPECT_EQ(targets.back().Kind, "SMITH1");
    add("Long Sword (2)");
    EXPECT_EQ(smith->ListBox1->item(2)->text(), "Long Sword (2)");
    EXPECT_EQ(targets.back().Y, 50 + 20);
    EXPECT_EQ(targets[targets.size() - 2].Y, 50 + 20);
    EXPECT_EQ(targets[targets.size() - 3].Y, 50 + 10);
}

// absoluteindex counts nodes from the top of the tree depth-first, categories included, so Weapons
// is 0; smithmenu is indexed by that count, and zero entries are unused rows.
TEST_F(SmithingQueue, TheMenuTableFollowsTheTreeInDepthFirstOrder) {
    struct Case {
        const char* node;
        int index;
        std::array<int, 4> rows;
    };
    const Case cases[] = {{"Weapons", 0, {0, 0, 0, 0}},         {"Mace", 10, {10, 45, 0, 0}},
                          {"Hatchet", 8, {10, 33, 10, 0}},       {"Kite Shield (3)", 17, {20, 20, 20, 0}},
                          {"Plated Skirt (3)", 22, {20, 33, 45, 0}}, {"Arrow-Heads", 23, {33, 0, 0, 0}}};
    for (const Case& c : cases) {
        const int index = smith->absoluteindex(smith->node(c.node));
        EXPECT_EQ(index, c.index) << c.node;
        EXPECT_EQ(Tautosmithform::smithmenu[static_cast<std::size_t>(index)], c.rows) << c.node;
    }
}

// Sword is a category rather than an item, so adding it writes nothing; 31 adds stop at 30 items,
// and 30 Arrow-Heads give 30 × 4 = 120 targets.
TEST_F(SmithingQueue, CategoriesNothingSelectedAndAFullQueueAddNothing) {
    add("Sword");
    EXPECT_TRUE(targets.empty());
    smith->SmithTree->setCurrentItem(nullptr);
    smith->Button1->click();
    EXPECT_EQ(smith->ListBox1->count(), 0);
    for (int i = 0; i < 31; ++i) add("Arrow-Heads");
    EXPECT_EQ(smith->ListBox1->count(), 30);
    EXPECT_EQ(targets.size(), 30u * 4u);
}

// Row 1 is Arrow-Heads, whose run is targets 5 to 8; removing it leaves five Dagger and five Mace
// targets, and Mace's kind drops from SMITH2 to SMITH1.
TEST_F(SmithingQueue, RemovingAnItemTakesItsRunAndRenumbersTheOnesBehind) {
    add("Dagger");       // 5 targets
    add("Arrow-Heads");  // 4
    add("Mace");         // 5
    smith->ListBox1->setCurrentRow(1);
    smith->Button2->click();
    ASSERT_EQ(targets.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(targets[i].Kind, "SMITH0") << i;
    for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(targets[i].Kind, "SMITH1") << i;
    EXPECT_EQ(targets.back().Y, 50 + 45);  // Mace's last row
    EXPECT_EQ(smith->ListBox1->count(), 2);
    EXPECT_EQ(smith->ListBox1->item(1)->text(), "Mace");

    // The last item's run ends at the end of the list.
    smith->ListBox1->setCurrentRow(1);
    // Mace is now last, so its run has no following item to bound it and extends to the end of the
    // list, leaving Dagger's five.
    smith->Button2->click();
    EXPECT_EQ(targets.size(), 5u);
    // Nothing selected: nothing removed.
    smith->ListBox1->setCurrentRow(-1);
    smith->Button2->click();
    EXPECT_EQ(targets.size(), 5u);
}

// show() clears both the queue and the targets; the exit button only hides the form and leaves the
// targets written so far.
TEST_F(SmithingQueue, ShowingTheFormStartsAnEmptyQueueAndExitKeepsIt) {
    add("Dagger");
    smith->show();
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(smith->ListBox1->count(), 0);
    add("Dagger");
    smith->Button5->click();
    EXPECT_FALSE(smith->isVisible());
    EXPECT_EQ(targets.size(), 5u);
    EXPECT_EQ(rune->instruct->text(), "Click start to begin.");
}

// The one seeded CRAFT target stands for the wheel; crafting rows are appended behind it, so the
// counts below include it.
class CraftingQueue : public StayThereTest {
protected:
    void SetUp() override {
        StayThereTest::SetUp();
        craft = std::make_unique<TAutoCraft>();
        AutoCraft = craft.get();
        targets.resize(1);
        targets[0].X = 320;
        targets[0].Y = 240;
        targets[0].setKind("CRAFT");
        targets[0].Colour = 0x4455;
        rune->ChoiceBox->setCurrentIndex(mode::AutoCraft);  // as the crafting Start leaves it
    }
    void TearDown() override {
        AutoCraft = nullptr;
        craft.reset();
        StayThereTest::TearDown();
    }
    void add(const char* item) {
        craft->craftlist->setCurrentItem(craft->craftlist->findItems(item, Qt::MatchExactly).front());
        craft->Button1->click();
    }

    std::unique_ptr<TAutoCraft> craft;
};

// Adding only fills the queue; Start appends one row per item in queue order (Pot Y 19, Bowl 31,
// Pie dish 7, all at X 13, colour 0), hides the form, starts Timer1 at 2000 ms and shows stoptext
// as the instruction.
TEST_F(CraftingQueue, StartWritesTheRowsBehindTheWheelAndArmsTheLoop) {
    add("Pot");
    add("Bowl");
    add("Pie dish");
    EXPECT_EQ(targets.size(), 1u);  // only Start! writes targets
    stoptext = "running";
    craft->show();
    craft->Button4->click();
    expecttargets({{320, 240, "CRAFT", 0x4455}, {13, 19, "CRAFT", 0}, {13, 31, "CRAFT", 0}, {13, 7, "CRAFT", 0}});
    EXPECT_FALSE(craft->isVisible());
    EXPECT_TRUE(rune->Timer1.enabled());
    EXPECT_EQ(rune->Timer1.interval(), 2000);
    EXPECT_EQ(rune->instruct->text(), "running");
}

// After 30 adds and one removal 29 items remain; exit keeps them, so Start gives 1 seeded + 29 =
// 30 targets, and only Button3 empties the queue.
TEST_F(CraftingQueue, TheQueueHoldsThirtyAndKeepsItsItemsAfterExit) {
    for (int i = 0; i < 31; ++i) add("Bowl");
    EXPECT_EQ(craft->queue->count(), 30);
    craft->queue->setCurrentRow(0);
    craft->Button2->click();
    EXPECT_EQ(craft->queue->count(), 29);
    craft->Button5->click();
    craft->Button4->click();
    EXPECT_EQ(targets.size(), 30u);
    craft->Button3->click();
    EXPECT_EQ(craft->queue->count(), 0);
}

// With no current row a double click adds nothing; once Pot is selected, the double click adds it
// a second time.
TEST_F(CraftingQueue, ADoubleClickWithoutASelectionAddsNothing) {
    craft->craftlist->clearSelection();
    craft->craftlist->setCurrentRow(-1);
    craft->craftlistDblClick();
    EXPECT_EQ(craft->queue->count(), 0);
    add("Pot");
    craft->craftlistDblClick();  // as the list's double click on the selected item
    EXPECT_EQ(craft->queue->count(), 2);
}

}  // namespace
