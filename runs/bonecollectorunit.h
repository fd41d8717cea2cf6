// The bone collector form: how often to bury bones and where to look for them.
// The task steps read its controls as settings.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class Tbonecollector : public QDialog {
    Q_OBJECT
public:
    explicit Tbonecollector(QWidget* parent = nullptr);

    void bonetrackChange();
    void attackboneClick();
    // Both place boxes share it: while AutoAttack use is on, one place stays checked.
    void searchscreenClick();
    void Button2Click();  // Help
    void Button1Click();  // Ok

    QSlider* bonetrack = nullptr;       // bones to collect before burying, 1 to 30
    QLabel* bonelabel = nullptr;        // "Every 5 bones."
    QCheckBox* attackbone = nullptr;    // "Use with AutoAttack"
    QCheckBox* underplayer = nullptr;   // "Under the player's feet"
    QCheckBox* searchscreen = nullptr;  // "Search the screen"
    QLabel* bonecollectorpic = nullptr;
    QPushButton* Button1 = nullptr;  // "Ok"
    QPushButton* Button2 = nullptr;  // "Help"
};

inline Tbonecollector* bonecollector = nullptr;
