// The world-map file ".wrld": background and inset picture names, a
// description, then point records of seven lines each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tomevault {

inline constexpr std::size_t kMapTextLength = 25;  // caption and link lines
inline constexpr int kQuestPoint = 1;

// A caption or link as a map file keeps it: its first kMapTextLength characters.
std::string cappedMapText(std::string text);

struct TMapPoint {
    std::string Caption;
    std::string MapFile;  // the linked map's file name; empty: no link
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Kind = 0;  // kQuestPoint or a normal point
    friend bool operator==(const TMapPoint&, const TMapPoint&) = default;
};

struct MapFileContents {
    std::string background;  // "BLANK", a picture name, or empty: description only
    std::string inset;
    std::vector<std::string> description;
    // Read only when the background line is not empty.
    std::vector<TMapPoint> points;
    // False when a count, coordinate or kind line was not a number: reading
    // stopped there and what was read before it is kept.
    bool complete = true;
    // The description count was read (points are read only after it).
    bool countRead = false;
};

enum class RecordReading {
    Pictured,   // records only after a background line, numbers checked
    LinksOnly,  // every record, for its link; the number lines are skipped
};

// Reads a map file's text. A description count larger than the lines left
// reads what is there; a record cut short by the end of the text is dropped.
MapFileContents readMapFile(std::string_view bytes, RecordReading reading = RecordReading::Pictured);

// Writes every line with CR LF, integers in plain decimal.
std::string writeMapFile(const std::string& background, const std::string& inset,
                         const std::vector<std::string>& description, const std::vector<TMapPoint>& points);

}  // namespace tomevault
