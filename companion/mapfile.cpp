/*
 * Converts between the Latin-1 lines of a world-map file and the UTF-8 strings the program holds,
 * and reads and writes the whole file. readMapFile parses the background, inset, counted
 * description and then seven-line point records, stopping and marking the result incomplete at the
 * first bad number. writeMapFile emits the same layout, encoding each line through toMapText.
 */
#include "companion/mapfile.h"

#include <QList>
#include <QString>

#include <optional>

#include "companion/textfile.h"

namespace tomevault {

std::string fromMapText(std::string_view latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toStdString();
}

// Works per code point, not per UTF-16 unit: "é" (U+00E9) becomes the single byte 0xE9, while "€"
// (U+20AC) becomes "?".
std::string toMapText(std::string_view utf8) {
    std::string latin1;
    // One "?" per character, also for one outside the 16-bit plane.
    for (const char32_t c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4())
        latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
    return latin1;
}

// A round trip changes the text only when some character was replaced by "?", so equality means
// every character fits.
bool fitsMapText(std::string_view utf8) { return fromMapText(toMapText(utf8)) == utf8; }

std::string cappedMapText(std::string_view text) {
    std::string latin1 = toMapText(text);
    // Each Latin-1 byte is one character, so cutting at 25 bytes keeps 25 characters; the UTF-8
    // result can still be longer than 25 bytes.
    if (latin1.size() > kMapTextLength) latin1.resize(kMapTextLength);
    return fromMapText(latin1);
}

MapFileContents readMapFile(std::string_view bytes, RecordReading reading) {
    MapFileContents map;
    TextReader reader(bytes);
    map.background = fromMapText(reader.readLine());
    map.inset = fromMapText(reader.readLine());
    const std::optional<int> count = reader.readInteger();
    // Without a valid count nothing more is read, and countRead stays false.
    if (!count) {
        map.complete = false;
        return map;
    }
    map.countRead = true;
    for (int i = 0; i < *count && !reader.eof(); ++i) map.description.push_back(fromMapText(reader.readLine()));
    // In Pictured mode an empty background means a description-only map, so no records are looked
    // for.
    if (reading == RecordReading::Pictured && map.background.empty()) return map;

    while (!reader.eof()) {
        TMapPoint point;
        // Caption and link lines are cut to kMapTextLength bytes before decoding, whatever length
        // the file holds.
        point.Caption = fromMapText(reader.readLine().substr(0, kMapTextLength));
        point.MapFile = fromMapText(reader.readLine().substr(0, kMapTextLength));
        int* const numbers[] = {&point.Left, &point.Top, &point.Width, &point.Height, &point.Kind};
        for (int* number : numbers) {
            // A record cut short by the end of the text is dropped without clearing complete,
            // unlike a non-numeric line.
            if (reader.eof()) return map;  // cut short: the record is dropped
            if (reading == RecordReading::LinksOnly) {
                reader.readLine();
                continue;
            }
            const std::optional<int> value = reader.readInteger();
            if (!value) {
                map.complete = false;
                return map;
            }
            *number = *value;
        }
        map.points.push_back(std::move(point));
    }
    return map;
}

std::string writeMapFile(const std::string& background, const std::string& inset,
                         const std::vector<std::string>& description, const std::vector<TMapPoint>& points) {
    std::string out;
    auto line = [&out](const std::string& text) {
        out += toMapText(text);
        out += "\r\n";
    };
    line(background);
    line(inset);
    // The count line is the number of description lines that follow, which is what readMapFile
    // uses to know where the records begin.
    line(std::to_string(description.size()));
    for (const std::string& text : description) line(text);
    for (const TMapPoint& p : points) {
        line(p.Caption);
        line(p.MapFile);
        for (int value : {p.Left, p.Top, p.Width, p.Height, p.Kind}) line(std::to_string(value));
    }
    return out;
}

}  // namespace tomevault
