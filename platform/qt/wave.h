// The few facts of a RIFF WAVE file that playing it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct WaveFormat {
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)
    std::size_t dataOffset = 0;
    std::size_t dataBytes = 0;
};

// Reads a PCM wave's format and where its samples lie; nothing for anything
// else (compressed formats, broken or truncated chunks).
std::optional<WaveFormat> parseWave(const std::vector<std::uint8_t>& wave);

}  // namespace platform
