// The site-address list parser on arbitrary bytes: it either parses or throws
// SiteListError, and what it returns holds together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const SiteAddressFile list = parseSiteAddressFile(text);
        for (const auto& group : list.groups)
            if (group.Count < 0 || group.Lines.size() != static_cast<std::size_t>(group.Count)) std::abort();
    } catch (const SiteListError&) {
    }
    return 0;
}
