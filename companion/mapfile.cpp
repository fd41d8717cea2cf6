#include "companion/mapfile.h"

#include <optional>

#include "companion/textfile.h"

namespace tomevault {

std::string cappedMapText(std::string text) {
    if (text.size() > kMapTextLength) text.resize(kMapTextLength);
    return text;
}

MapFileContents readMapFile(std::string_view bytes, RecordReading reading) {
    MapFileContents map;
    TextReader reader(bytes);
    map.background = reader.readLine();
    map.inset = reader.readLine();
    const std::optional<int> count = reader.readInteger();
    if (!count) {
        map.complete = false;
        return map;
    }
    map.countRead = true;
    for (int i = 0; i < *count && !reader.eof(); ++i) map.description.push_back(reader.readLine());
    if (reading == RecordReading::Pictured && map.background.empty()) return map;

    while (!reader.eof()) {
        TMapPoint point;
        point.Caption = cappedMapText(reader.readLine());
        point.MapFile = cappedMapText(reader.readLine());
        int* const numbers[] = {&point.Left, &point.Top, &point.Width, &point.Height, &point.Kind};
        for (int* number : numbers) {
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
        out += text;
        out += "\r\n";
    };
    line(background);
    line(inset);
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
