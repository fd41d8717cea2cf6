// The key-string parser on any text: it must answer strokes or nothing, and
// every press it answers is released again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/keystrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto strokes = platform::parseKeyString(text)) {
        std::map<platform::KeyCode, int> held;
        for (const platform::KeyStroke& s : *strokes) held[s.key] += s.down ? 1 : -1;
        for (const auto& [key, count] : held)
            if (count != 0) std::abort();
    }
    (void)platform::literalKeyStrokes(text);
    return 0;
}
