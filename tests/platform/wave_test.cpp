#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/qt/wave.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A wave with an optional extra chunk before "fmt " and the given data size.
Bytes makeWave(std::uint16_t formatTag, std::uint16_t channels, std::uint16_t bits, std::uint32_t dataBytes,
               bool oddChunkFirst = false) {
    Bytes b;
    tag(b, "RIFF");
    put32(b, 0);  // the readers we care about ignore the RIFF size
    tag(b, "WAVE");
    if (oddChunkFirst) {
        tag(b, "LIST");
        put32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0});  // 3 bytes and the pad byte
    }
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, formatTag);
    put16(b, channels);
    put32(b, 11025);
    put32(b, 11025u * channels * bits / 8);
    put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    put16(b, bits);
    tag(b, "data");
    put32(b, dataBytes);
    b.insert(b.end(), dataBytes, 0x80);
    return b;
}

TEST(WaveTest, ReadsPcmAndRefusesTheRest) {
    struct Case {
        const char* name;
        Bytes wave;
        bool usable;
    };
    Bytes truncated = makeWave(1, 1, 8, 100);
    truncated.resize(truncated.size() - 10);
    Bytes notRiff = makeWave(1, 1, 8, 4);
    std::memcpy(notRiff.data(), "RIFX", 4);
    const std::vector<Case> cases = {
        {"8-bit mono", makeWave(1, 1, 8, 100), true},
        {"16-bit stereo", makeWave(1, 2, 16, 400), true},
        {"odd-sized chunk before the format is skipped with its pad byte", makeWave(1, 1, 8, 10, true), true},
        {"compressed", makeWave(2, 1, 8, 100), false},
        {"24-bit", makeWave(1, 1, 24, 99), false},
        {"data chunk longer than the file", truncated, false},
        {"not RIFF", notRiff, false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = platform::parseWave(c.wave);
        ASSERT_EQ(format.has_value(), c.usable);
        if (!format) continue;
        EXPECT_EQ(format->samplesPerSecond, 11025);
        EXPECT_EQ(format->dataOffset + format->dataBytes, c.wave.size());
    }
}

TEST(WaveTest, TheBuiltInFoghornIsPlayable) {
    QFile file(":/sounds/foghorn.wav");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto format = platform::parseWave(Bytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->channels, 1);
    EXPECT_EQ(format->bitsPerSample, 8);
}

}  // namespace
