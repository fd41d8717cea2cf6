// The smithing queue: the items to smith, in order, become the task's click targets.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Tautosmithform : public QWidget {
    Q_OBJECT
public:
    explicit Tautosmithform(QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();  // Add
    void Button2Click();  // Remove
    void Button3Click();  // Clear
    void Button4Click();  // Start!
    void Button5Click();  // Exit

    // The tree node with this text (the first in depth-first order), or null.
    QTreeWidgetItem* node(const std::string& text) const;
    // A node's position in depth-first order: its row of `smithmenu`.
    int absoluteindex(const QTreeWidgetItem* item) const;

    // The game menu rows (offsets below the game origin) to click for each tree
    // node, in depth-first order; 0 ends a row early, a category has 0 first.
    static const std::array<std::array<int, 4>, 24> smithmenu;
    static constexpr int kMaxQueued = 30;

    QTreeWidget* SmithTree = nullptr;  // "Things you can smith:"
    QListWidget* ListBox1 = nullptr;   // "Smithing Queue:"
    QPushButton* Button1 = nullptr;    // "Add"
    QPushButton* Button2 = nullptr;    // "Remove"
    QPushButton* Button3 = nullptr;    // "Clear"
    QPushButton* Button4 = nullptr;    // "Start!"
    QPushButton* Button5 = nullptr;    // "Exit"

protected:
    void showEvent(QShowEvent* event) override;
};

inline Tautosmithform* autosmithform = nullptr;
