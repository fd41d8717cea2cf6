// One stat line of a record on arbitrary bytes: a value is read only from a
// plain run of digits that fits, and then it is exactly that number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/statranking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::int32_t value = statvalue(line);
    if (value < 0) std::abort();
    if (value != 0) {
        if (line.empty() || notanumber(line)) std::abort();
        // Leading zeros aside, the digits are the number.
        const std::size_t first = line.find_first_not_of('0');
        if (line.substr(first) != std::to_string(value)) std::abort();
    }
    return 0;
}
