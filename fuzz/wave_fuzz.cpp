// The wave reader on any bytes: the user's custom alarm sound is read through it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qt/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> wave(data, data + size);
    if (const auto format = platform::parseWave(wave)) {
        // What it reports must lie inside the file, at a sample size the player handles.
        if (format->dataOffset > wave.size() || format->dataBytes > wave.size() - format->dataOffset)
            __builtin_trap();
        if (format->bitsPerSample != 8 && format->bitsPerSample != 16) __builtin_trap();
        if (format->channels <= 0 || format->samplesPerSecond <= 0) __builtin_trap();
    }
    return 0;
}
