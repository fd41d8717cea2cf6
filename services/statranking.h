// The stat ranking form: the shared ranking of players' skill levels. Every
// showing downloads the ranking file, parses its records and fills two lists,
// marking the entries uploaded from this machine.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;

// The ranking file, its downloaded copy and the upload's temporary record.
inline constexpr const char* kStatsFile = "stats.tmp";
inline constexpr int kStatCount = 19;
// A record: machine identity, the 19 values, the player's name.
inline constexpr int kStatRecordLines = kStatCount + 2;

struct TStatEntry {
    std::string Name;
    std::string MachineId;
    std::array<std::int32_t, 21> Stat{};  // 1..19 used, in the record's order
};

// Rebuilt at every download, in file order.
inline std::vector<TStatEntry> statentries;
// Shared by both lists: magnitude = clicked column index + 1, sign = direction
// (positive descending, negative ascending).
inline int statsortcolumn = 1;

// True when the text holds a character other than 0..9 (false for "").
bool notanumber(std::string_view text);
// The value of one stat line: 0 unless it is a non-empty run of digits that
// fits a 32-bit integer.
std::int32_t statvalue(std::string_view line);
// Parses the ranking file's text: records of 21 lines (CR LF or LF) until the
// end of the text; lines missing at the end read as empty.
std::vector<TStatEntry> parseStatRanking(std::string_view text);

// The sort state after a click on column index `column`.
int nextsortstate(int state, int column);
// One list row: the caption ("*" or ""), then its sub-items (name, stats).
using StatRow = std::vector<std::string>;
// Negative, zero or positive; positive state sorts descending.
int statsortproc(const StatRow& item1, const StatRow& item2, int state);

class Tstats : public QWidget {
    Q_OBJECT
public:
    explicit Tstats(QWidget* parent = nullptr);

    QTreeWidget* List1 = nullptr;
    QTreeWidget* list2 = nullptr;

    // The deferred download and fill, once per showing.
    void FormPaint();
    void List1ColumnClick(int column);
    void list2ColumnClick(int column);

    // Every row of a list as caption then sub-items, in display order.
    static std::vector<StatRow> rows(const QTreeWidget* list);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sortlist(QTreeWidget* list, int column);
    bool paintHooked_ = false;
};

inline Tstats* stats = nullptr;
