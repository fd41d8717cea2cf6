// Hand-built bitmap files for tests of the picture readers.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace testsupport {

// A run-length coded 8-bit bitmap of any announced size whose whole stream is
// one end-of-bitmap mark: 64 bytes that decode to width by height pixels of
// its first colour (rgb 10, 20, 30).
inline QByteArray runLengthBitmap(std::int32_t width, std::int32_t height) {
    auto put = [](QByteArray& b, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    constexpr std::uint32_t kDataOffset = 14 + 40 + 2 * 4;
    QByteArray b("BM");
    put(b, kDataOffset + 2, 4);
    put(b, 0, 4);
    put(b, kDataOffset, 4);
    put(b, 40, 4);
    put(b, static_cast<std::uint32_t>(width), 4);
    put(b, static_cast<std::uint32_t>(height), 4);
    put(b, 1, 2);  // planes
    put(b, 8, 2);  // bits per pixel
    put(b, 1, 4);  // RLE8
    put(b, 2, 4);  // the stream's bytes
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, 2, 4);  // colours in the table
    put(b, 0, 4);
    b.append(QByteArray::fromHex("1e140a00" "3c322800"));  // blue, green, red, 0
    b.append(QByteArray::fromHex("0001"));                 // end of bitmap
    return b;
}

}  // namespace testsupport
