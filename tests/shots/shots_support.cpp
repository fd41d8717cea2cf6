/*
 * Gives the screenshot tests their checks. It reads the first quantisation table out of a JPEG
 * file's bytes and computes the table expected at a quality, so that a test can compare the two.
 * It compares two pictures either by mean difference or by exact colour, ignoring pixel format and
 * alpha. It can lock a folder against writes and unlock it again, and it installs the fixture's
 * virtual desktop. makeReadOnly and makeWritable go as a pair: the second clears both the
 * permission bits and the immutable flag that the first may set.
 */
#include <QProcess>
#include <QFileInfo>
#include <cstdlib>

#include "shots_fixture.h"
#include "platform/virtual/virtual_desktop.h"
#include "support/virtualdesktop.h"

namespace shots {

namespace {

constexpr int kLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64,  78,  87,  103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99,
};
constexpr int kZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

}  // namespace

std::optional<std::array<int, 64>> firstQuantTable(const QByteArray& jpeg) {
    // Bytes are read through unsigned char so that values such as 0xFF come out as 255, not as a
    // negative number.
    const auto byte = [&](qsizetype i) { return static_cast<int>(static_cast<unsigned char>(jpeg[i])); };
    qsizetype at = 2;  // past the start-of-image marker
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF) return std::nullopt;
        const int marker = byte(at + 1);
        // The big-endian segment length counts its own two bytes but not the marker. A segment at
        // 2 with length 16 therefore moves the scan to 2 + 2 + 16 = 20.
        const int length = byte(at + 2) * 256 + byte(at + 3);
        if (marker == 0xDB) {  // a quantisation table: precision and id, then 64 entries
            // A non-zero upper nibble means 16-bit entries, which this reader does not take. A
            // segment too short for 64 entries also gives nullopt.
            if (at + 5 + 64 > jpeg.size() || (byte(at + 4) >> 4) != 0) return std::nullopt;
            std::array<int, 64> table{};
            for (int i = 0; i < 64; ++i) table[i] = byte(at + 5 + i);
            return table;
        }
        // Tables come before the scan, so none can follow once the scan starts.
        if (marker == 0xDA) return std::nullopt;  // the picture data starts
        at += 2 + length;
    }
    return std::nullopt;
}

std::array<int, 64> expectedQuantTable(int quality) {
    // Below 50 the scale is 5000 / quality, and from 50 up it is 200 - 2 * quality. So quality 25
    // gives 200 and quality 75 gives 50.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> table{};
    for (int i = 0; i < 64; ++i) {
        // The base table is read through kZigZag so the result comes out in the file's order. The
        // + 50 rounds to nearest: an entry of 16 at scale 50 gives (800 + 50) / 100 = 8.
        const int value = (kLuminance[kZigZag[i]] * scale + 50) / 100;
        // Entries are kept within 1..255, so high qualities never give 0 and low ones never exceed
        // a byte.
        table[i] = value < 1 ? 1 : (value > 255 ? 255 : value);
    }
    return table;
}

double meanDifference(const QImage& a, const QImage& b) {
    // A size mismatch or a null picture returns a huge value, so any threshold a test compares
    // against fails.
    if (a.size() != b.size() || a.isNull()) return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The sum runs over three channels of every pixel. A 1x1 pair differing by 30 in red alone
    // gives 30 / 3 = 10.
    return sum / (3.0 * x.width() * x.height());
}

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if ((x.pixel(col, row) & 0xFFFFFF) != (y.pixel(col, row) & 0xFFFFFF)) return false;
    return true;
}

namespace {

bool canWriteIn(const QString& folder) {
    // Writability is proven by actually creating a file. The probe is removed again so the
    // folder's contents stay as they were.
    QFile probe(folder + "/.probe");
    const bool wrote = probe.open(QIODevice::WriteOnly);
    if (wrote) probe.remove();
    return wrote;
}

}  // namespace

bool makeReadOnly(const QString& folder) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Read-and-enter bits alone are enough for an ordinary user. Only when the probe still
    // succeeds is the immutable flag tried.
    if (!canWriteIn(folder)) return true;
    QProcess::execute("chattr", {"+i", folder});
    return !canWriteIn(folder);
}

void makeWritable(const QString& folder) {
    // The immutable flag is cleared first, because an immutable folder also refuses the permission
    // change that follows.
    QProcess::execute("chattr", {"-i", folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList everyName(const QString& folder) {
    // Hidden and system entries are included and . and .. left out. Sorting by name makes two
    // listings comparable with ==.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    return names;
}

}  // namespace shots

platform::VirtualDesktop& ShotsTestBase::installDesktop() {
    // The pointer is kept in the fixture so tests can reach the desktop after this call.
    desktop = testsupport::installVirtualDesktop();
    return *desktop;
}
