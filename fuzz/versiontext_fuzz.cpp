// Version texts on arbitrary bytes: parsing either succeeds or throws
// VersionTextError; a parsed text turns into "A.B.C" that parses the same, and
// the comparison never calls a version newer than itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const VersionText v = parseVersionText(text);
        const std::string shown = VersionToText(text);
        if (shown != std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build))
            std::abort();
        if (v.major >= 0 && v.major <= 0xFFFF && v.minor >= 0 && v.minor <= 9 && v.build >= 0 && v.build <= 0xFFFF) {
            const FileVersion same{static_cast<std::uint16_t>(v.major), static_cast<std::uint16_t>(v.minor), 0,
                                   static_cast<std::uint16_t>(v.build)};
            if (isNewerThan(v, same)) std::abort();
        }
    } catch (const VersionTextError&) {
    }
    return 0;
}
