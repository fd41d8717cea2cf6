/*
 * Reads a RIFF WAVE buffer chunk by chunk. It takes channels, rate and sample size from the fmt
 * chunk, and the sample span from the data chunk that follows it.
 */
#include "platform/qt/wave.h"

#include <cstring>

namespace platform {

namespace {
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
}  // namespace

std::optional<WaveFormat> parseWave(const std::vector<std::uint8_t>& wave) {
    if (wave.size() < 12 || std::memcmp(wave.data(), "RIFF", 4) != 0 || std::memcmp(wave.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveFormat format;
    bool haveFormat = false;
    std::size_t pos = 12;
    // A trailing piece too short for a chunk header ends the search with nothing.
    while (pos + 8 <= wave.size()) {
        const std::uint8_t* chunk = wave.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        // The size is compared against the remaining bytes rather than computing body + size, so a
        // huge declared size cannot wrap around and pass the check.
        if (size > wave.size() - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (le16(chunk + 8) != 1) return std::nullopt;  // PCM only
            format.channels = le16(chunk + 10);
            format.samplesPerSecond = static_cast<int>(le32(chunk + 12));
            format.bitsPerSample = le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that comes before any fmt chunk is refused, since its samples could not
            // be interpreted.
            if (!haveFormat) return std::nullopt;
            format.dataOffset = body;
            format.dataBytes = size;
            const bool usable = format.channels >= 1 && format.channels <= 2 && format.samplesPerSecond > 0 &&
                                (format.bitsPerSample == 8 || format.bitsPerSample == 16);
            return usable ? std::optional<WaveFormat>(format) : std::nullopt;
        }
        // Example: a chunk at 12 declaring 9 bytes moves pos to 12 + 8 + 9 + 1 = 30.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace platform
