// The crafting queue: the pottery items to make, in order, become the task's click targets.
#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

class TAutoCraft : public QWidget {
    Q_OBJECT
public:
    explicit TAutoCraft(QWidget* parent = nullptr);

    void Button1Click();  // Add
    void craftlistDblClick();
    void Button2Click();  // Remove
    void Button3Click();  // Clear
    void Button4Click();  // Start!
    void Button5Click();  // Exit

    static constexpr int kMaxQueued = 30;

    QListWidget* craftlist = nullptr;  // "Things you can craft:"
    QListWidget* queue = nullptr;      // "Crafting Queue:"
    QPushButton* Button1 = nullptr;    // "Add"
    QPushButton* Button2 = nullptr;    // "Remove"
    QPushButton* Button3 = nullptr;    // "Clear"
    QPushButton* Button4 = nullptr;    // "Start!"
    QPushButton* Button5 = nullptr;    // "Exit"
};

inline TAutoCraft* AutoCraft = nullptr;
