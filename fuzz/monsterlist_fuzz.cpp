// The monster text and name list on any bytes: both come from the site.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = tomevault::splitLines(bytes);
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i) {
        const auto entry = tomevault::findMonsterEntry(lines, lines[i]);
        if (entry && entry->size() > lines.size()) __builtin_trap();
    }
    tomevault::parseSiteAddressList(bytes);
    return 0;
}
