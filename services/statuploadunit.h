// The stat upload form: the levels just read off the game, sent to the shared ranking.
#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

// The record being uploaded: line 0 the machine identity, lines 1 to 19 the
// stat values in the ranking's order. Empty when no record is held.
inline std::optional<std::vector<std::string>> statslist;

// The captions of the 19 stats, in the record's order (line k is stat k - 1).
inline constexpr const char* kStatCaptions[19] = {
    "Attack:",   "Defense:",  "Strength:",  "Hits:",     "Ranged:",   "Prayer:",  "Magic:",
    "Cooking:",  "Woodcut:",  "Fletching:", "Fishing:",  "Firemaking:", "Crafting:", "Smithing:",
    "Mining:",   "Herblaw:",  "Carpentry:", "Thieving:", "Quest Points:"};

class Tstatupload : public QWidget {
    Q_OBJECT
public:
    explicit Tstatupload(QWidget* parent = nullptr);

    // The read-only edit of each stat; its "Tag" property is its record line (1..19).
    std::vector<QLineEdit*> statedits;
};

inline Tstatupload* statupload = nullptr;
