// The road map: a map of the game's towns with a button per town. The user
// picks a start town, then a destination, and the character walks from one
// to the other over the minimap with the bank-run form's walkers.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <vector>

#include "runs/bankrununit.h"

namespace roadmap {

enum Town { None = 0, Falador = 1, Varrock, BarbarianVillage, PortSarim, Rimmington, DraynorVillage, Lumbridge };
inline constexpr int kTownCount = 7;

// The towns a destination may be chosen from, by start town (0: none chosen).
extern const std::array<std::vector<int>, 8> routes;

// True when town is the start itself or listed in the start's routes.
bool canreach(int start, int town);

// How a pair of towns is walked: follow the path colour, scanned in the given
// order, until the bank-run form's picture (or colour) shows in the minimap.
struct Walk {
    int from = 0;
    int to = 0;
    TImage Tbankrun::*picture = nullptr;        // the goal, or
    TColourPanel* Tbankrun::*colour = nullptr;  // the goal's colour panel
    bool topToBottom = false;
    bool leftToRight = false;
    bool columnMajor = false;
};
extern const std::array<Walk, 8> walks;
// The walk of a pair, or null when the pair has no route.
const Walk* walkBetween(int from, int to);

}  // namespace roadmap

inline int roadstart = 0;
inline int roaddest = 0;
inline int roadphase = 0;

class TRoadmapform : public QWidget {
    Q_OBJECT
public:
    explicit TRoadmapform(QWidget* parent = nullptr);

    QLabel* mapgif = nullptr;
    QPushButton* terminusbutton = nullptr;  // Falador
    QPushButton* Button2 = nullptr;         // Varrock
    QPushButton* Button4 = nullptr;         // Barbarian Village
    QPushButton* Button5 = nullptr;         // Port Sarim
    QPushButton* Button6 = nullptr;         // Rimmington
    QPushButton* Button7 = nullptr;         // Draynor Village
    QPushButton* Button1 = nullptr;         // Lumbridge

    // The seven town buttons, in town order.
    std::vector<QPushButton*> townButtons() const;
    // The click of every town button; the town is the button's tag.
    void terminusbuttonClick(int town);
    // Walks the pair's route (none: nothing), then shows the form again.
    void autowalk(int start, int destination);

private:
    void enableReachable(int start);
};

inline TRoadmapform* Roadmapform = nullptr;
