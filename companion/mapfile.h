// The world-map file ".wrld": background and inset picture names, a
// description, then point records of seven lines each.
//
// The file is Latin-1, one byte per character; everything the program holds
// from it is UTF-8, like the text of the screen, the input boxes and file
// names. The reader decodes, the writer encodes, and nothing else converts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tomevault {

inline constexpr std::size_t kMapTextLength = 25;  // caption and link lines
inline constexpr int kQuestPoint = 1;

// A map file's line (Latin-1) as UTF-8.
std::string fromMapText(std::string_view latin1);
// UTF-8 text as a map file's line: a character that Latin-1 lacks becomes "?".
std::string toMapText(std::string_view utf8);
// Whether every character of the UTF-8 text can be written to a map file.
bool fitsMapText(std::string_view utf8);

// A caption or link (UTF-8) as a map file keeps it: its first kMapTextLength
// characters, each one a map file can hold.
std::string cappedMapText(std::string_view text);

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
