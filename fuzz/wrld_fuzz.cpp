// The world-map reader on any bytes: map files come from the site. A map that
// was read must write and read back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "companion/mapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tomevault::MapFileContents map = tomevault::readMapFile(bytes);
    for (const tomevault::TMapPoint& p : map.points)
        if (tomevault::toMapText(p.Caption).size() > tomevault::kMapTextLength ||
            tomevault::toMapText(p.MapFile).size() > tomevault::kMapTextLength)
            __builtin_trap();
    tomevault::readMapFile(bytes, tomevault::RecordReading::LinksOnly);
    // Lines that hold a line break cannot come back as they were: only whole maps are compared.
    if (map.complete && !map.background.empty()) {
        const std::string text = tomevault::writeMapFile(map.background, map.inset, map.description, map.points);
        const tomevault::MapFileContents again = tomevault::readMapFile(text);
        if (!again.complete || again.points != map.points || again.description != map.description ||
            again.background != map.background || again.inset != map.inset)
            __builtin_trap();
    }
    return 0;
}
