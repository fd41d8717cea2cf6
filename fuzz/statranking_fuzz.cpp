// The ranking file parser on arbitrary bytes: every record has its fields,
// every value is 0 or a parsed run of digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/statranking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TStatEntry& entry : parseStatRanking(text)) {
        for (int i = 1; i <= kStatCount; ++i)
            if (entry.Stat[static_cast<std::size_t>(i)] < 0) std::abort();
        if (entry.Name.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
