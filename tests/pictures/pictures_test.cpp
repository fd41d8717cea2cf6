// The built-in picture set: every picture is present at its size, the pictures
// whose pixels are fixed hold exactly those pixels, the drawn ones keep their
// promised wildcard and colour counts, and user files load byte-exact.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fifo.h"
#include "screen/pictures.h"
#include "support/bigfiles.h"
#include "support/bitmaps.h"

namespace {

using platform::Colour;
using platform::rgb;

// This marks a width, wildcard count or colour count that the tests leave unchecked.
constexpr int kAny = -1;  // a count that is ours to choose

// The wildcards count is the number of kWildcardGrey pixels, checked unless it is kAny. The height
// is compared only together with a non-zero width.
struct Expected {
    const char* name;
    int width;  // 0: the size is ours to choose
    int height;
    int wildcards;
};

// Every picture the program searches for, with the size and wildcard count
// the game's look asks for.
const std::vector<Expected> kExpected = {
    {"swvarrocklandmark", 32, 43, 1204}, {"barbvilllandmark", 2, 3, 0},
    {"sevarrockgroundmat", 64, 63, 0},   {"rimmingtongroundmat", 14, 54, 0},
    {"karamjalandmark", 2, 2, 0},        {"sealandmark", 2, 2, 0},
    {"player", 5, 5, 12},                {"guardhouse", 4, 4, 0},
    {"imgSEVarrock2", 4, 3, 3},          {"DraynorBank", 38, 1, 0},
    {"banker", 42, 10, 127},             {"accessbank", 234, 10, 879},
    {"bankerbusy", 82, 10, 283},         {"bankheader", 28, 10, 69},
    {"closebankpic", 75, 10, 0},         {"whiteone", 19, 10, 61},
    {"redone", 19, 10, 61},              {"tootired", 107, 10, 429},
    {"tin", 10, 11, 2},                  {"copper", 11, 12, 0},
    {"iron", 11, 10, 2},                 {"coal", 25, 8, 2},
    {"clay", 11, 10, 2},                 {"shrimp", 20, 5, 39},
    {"bronze", 39, 9, 44},               {"intersection", 8, 4, 16},
    {"rest", 22, 9, 62},                 {"karamjabedhut", 3, 2, 0},
    {"draynorbed", 19, 27, 0},           {"faladorsouthbed", 3, 3, 0},
    {"imgFaladorFurnace", 5, 4, 0},      {"imgfaladorbank", 2, 2, 0},
    {"imgSmelt", 41, 10, 143},           {"imgTuna", 25, 12, 0},
    {"imgDrop", 25, 10, 80},             {"faladorterminus", 68, 1, 0},
    {"barbarianterminus", 1, 59, 0},     {"portsarimterminus", 2, 2, 0},
    {"sevarrocklandmark", 8, 8, 21},     {"tmpclr", 1, 1, kAny},
    {"fish", 22, 10, kAny},              {"rocks", 25, 10, kAny},
    {"topleftofrunescape", 2, 10, kAny}, {"xptopleft", 2, 10, kAny},
    {"bonetext", 38, 10, kAny},          {"bonepic", 24, 16, kAny},
    {"treetext", 25, 10, kAny},          {"welcometors", 165, 10, kAny},
    {"clickonoption", 133, 12, kAny},    {"clicktoclose", 148, 9, kAny},
    {"Activatein14days", 222, 9, kAny},  {"combat", 123, 14, kAny},
    {"net", 0, 0, kAny},                 {"lure", 0, 0, kAny},
    {"cage", 0, 0, kAny},                {"harpoon", 0, 0, kAny},
    {"bait", 0, 0, kAny},                {"softclay", 0, 0, kAny},
    {"water", 0, 0, kAny},               {"jug", 0, 0, kAny},
    {"take", 0, 0, kAny},                {"attackimage", 0, 0, kAny},
    {"steal", 0, 0, kAny},               {"Stall", 0, 0, kAny},
    {"P0", 7, 10, kAny},                 {"P1", 5, 10, kAny},
    {"P2", 7, 10, kAny},                 {"P3", 7, 10, kAny},
    {"P4", 7, 10, kAny},                 {"P5", 7, 10, kAny},
    {"P6", 7, 10, kAny},                 {"P7", 7, 10, kAny},
    {"P8", 7, 10, kAny},                 {"P9", 7, 10, kAny},
    {"BACKSLASH", 4, 10, kAny},
};

// Only exact matches count. The tests use this for wildcard counts and for colours that must
// appear at least once.
int countOf(const platform::Frame& frame, Colour colour) {
    int n = 0;
    for (Colour c : frame.pixels) n += c == colour ? 1 : 0;
    return n;
}

// This is true when each of red, green and blue differ by at most 8. For example, (200,200,200)
// and (205,195,208) are within 8; (200,200,200) and (209,200,200) are not.
bool within8(Colour a, Colour b) {
    return std::abs(platform::redOf(a) - platform::redOf(b)) <= 8 &&
           std::abs(platform::greenOf(a) - platform::greenOf(b)) <= 8 &&
           std::abs(platform::blueOf(a) - platform::blueOf(b)) <= 8;
}

// This reads from the Qt resource folder. A file that cannot be opened gives an empty array, which
// the callers assert against.
QByteArray resourceBytes(const std::string& file) {
    QFile f(QStringLiteral(":/pictures/") + QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The chunk types of a PNG file, in order.
std::vector<std::string> pngChunks(const QByteArray& bytes) {
    // After the 8-byte PNG signature, each chunk is a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, hence the step of 12 + length. For example, an IHDR with length 13 at
    // 8 puts the next chunk at 33.
    std::vector<std::string> chunks;
    int pos = 8;
    while (pos + 8 <= bytes.size()) {
        // The top byte is widened to 32 bits unsigned before shifting by 24, so a byte of 0x80 or
        // more is not shifted into a signed int's sign bit.
        const auto length = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos])) << 24) |
                            (static_cast<unsigned char>(bytes[pos + 1]) << 16) |
                            (static_cast<unsigned char>(bytes[pos + 2]) << 8) |
                            static_cast<unsigned char>(bytes[pos + 3]);
        chunks.emplace_back(bytes.constData() + pos + 4, 4);
        pos += 12 + static_cast<int>(length);
    }
    return chunks;
}

// The size check keeps the manifest from holding more entries than the list names. Each name must
// then be found, with its size and wildcard count where fixed.
TEST(PictureSet, ManifestNamesEveryPictureAtItsSize) {
    const auto& pictures = screen::builtinPictures();
    ASSERT_EQ(pictures.size(), kExpected.size());
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const screen::PictureInfo* info = screen::findPictureInfo(e.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, e.name);
        if (e.width != 0) {
            EXPECT_EQ(info->width, e.width);
            EXPECT_EQ(info->height, e.height);
        }
        if (e.wildcards != kAny) {
            EXPECT_EQ(info->wildcards, e.wildcards);
        }
    }
}

TEST(PictureSet, EveryFileMatchesItsManifestLine) {
    std::set<QString> listed;
    for (const screen::PictureInfo& info : screen::builtinPictures()) {
        SCOPED_TRACE(info.name);
        listed.insert(QString::fromStdString(info.file));
        const QByteArray bytes = resourceBytes(info.file);
        ASSERT_FALSE(bytes.isEmpty());

        // Lossless 8-bit RGB with nothing that could change a pixel on loading.
        ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        // IHDR data begins at offset 16, after the signature, length and type. Width and height
        // fill 16–23, so the bit depth is byte 24 and the colour type byte 25, where 2 is
        // truecolour without alpha.
        EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8);  // bit depth
        EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 2);  // RGB
        // Only IHDR, IDAT and IEND may appear. Gamma, colour-profile, palette or transparency
        // chunks could make a loader alter pixels.
        for (const std::string& chunk : pngChunks(bytes))
            EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND") << chunk;

        // Every built-in picture loads at the origin, at its manifest size, with exactly width ×
        // height pixels.
        const platform::Frame frame = screen::loadPicture(info.name);
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        ASSERT_EQ(frame.width, info.width);
        ASSERT_EQ(frame.height, info.height);
        ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(info.width * info.height));
        // The wildcard count is checked against the manifest for every picture, including those
        // whose count kExpected leaves open.
        EXPECT_EQ(countOf(frame, screen::kWildcardGrey), info.wildcards);
        // A drawn pixel close to the grey would silently act as a wildcard.
        for (Colour c : frame.pixels)
            if (c != screen::kWildcardGrey) {
                EXPECT_FALSE(within8(c, screen::kWildcardGrey)) << std::hex << c;
            }
    }
    // Nothing in the folder that the manifest does not know.
    const QStringList files = QDir(QStringLiteral(":/pictures")).entryList(QDir::Files);
    // manifest.tsv is the one file in the folder that no picture entry needs to name.
    for (const QString& file : files)
        if (file != QStringLiteral("manifest.tsv")) {
            EXPECT_TRUE(listed.count(file)) << file.toStdString();
        }
}

// Pixel rows typed from the game's minimap details, the player marker and the
// digit glyphs; one character per pixel.
const std::map<char, Colour> kPalette = {
    {'g', rgb(15, 72, 0)},   {'G', rgb(15, 79, 15)},    {'b', rgb(96, 48, 0)},
    {'w', rgb(96, 96, 96)},  {'r', rgb(64, 64, 64)},    {'u', rgb(32, 64, 127)},
    {'k', rgb(95, 72, 0)},   {'y', rgb(80, 72, 0)},     {'W', rgb(255, 255, 255)},
    {'.', rgb(200, 200, 200)}, {'#', rgb(0, 0, 0)},
};

// Each row string is one pixel row, one character per pixel, looked up in kPalette. The ink is
// used only by cases that draw with 'o'; the others leave it 0.
struct ExactCase {
    const char* name;
    std::vector<std::string> rows;
    Colour ink;  // what 'o' stands for
};

// The digits are drawn with 'o' in white and '#' in black, on the '.' colour. BACKSLASH uses
// yellow for 'o'. The terminus and bank strips are built from repeated characters: 1 + 36 + 1 = 38
// wide, 3 + 65 = 68 wide, and 59 rows of one pixel.
const std::vector<ExactCase> kExact = {
    {"barbvilllandmark", {"wr", "Gw", "Gw"}, 0},
    {"karamjalandmark", {"ku", "bb"}, 0},
    {"sealandmark", {"gb", "ub"}, 0},
    {"portsarimterminus", {"bb", "bu"}, 0},
    {"imgfaladorbank", {"ww", "gr"}, 0},
    {"karamjabedhut", {"bww", "bwy"}, 0},
    {"faladorsouthbed", {"rwg", "www", "ggg"}, 0},
    {"guardhouse", {"gwwb", "gwww", "gwww", "gwwg"}, 0},
    {"imgSEVarrock2", {"b.wg", "b.ww", "b.wg"}, 0},
    {"imgFaladorFurnace", {"wrrrr", "wrrrr", "wrrrr", "gwwww"}, 0},
    {"intersection", {"b.wggggg", "..w.....", "wwww....", "gggg...."}, 0},
    {"player", {"..W..", ".WWW.", "WWWWW", ".WWW.", "..W.."}, 0},
    {"DraynorBank", {"g" + std::string(36, 'w') + "r"}, 0},
    {"faladorterminus", {"ggg" + std::string(65, 'w')}, 0},
    {"barbarianterminus", std::vector<std::string>(59, "w"), 0},
    {"P0", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#",
            "oo#.oo#", "#oooo#.", ".####.."}, rgb(255, 255, 255)},
    {"P1", {"..oo#", ".ooo#", "oooo#", "o#oo#", "#.oo#", "..oo#", "..oo#", "..oo#", "..oo#",
            "..##."}, rgb(255, 255, 255)},
    {"P2", {".oooo#.", "oo##oo#", "##..oo#", "....oo#", "...oo#.", "..oo#..", ".oo#...",
            "oo#....", "oooooo#", "######."}, rgb(255, 255, 255)},
    {"P3", {".oooo#.", "oo##oo#", "##..oo#", "..ooo#.", "..##oo#", "....oo#", "....oo#",
            "oo#.oo#", "#oooo#.", ".####.."}, rgb(255, 255, 255)},
    {"P4", {"...oo#.", "..ooo#.", "..ooo#.", ".o#oo#.", ".o#oo#.", "o#.oo#.", "oooooo#",
            "###oo#.", "...oo#.", "...##.."}, rgb(255, 255, 255)},
    {"P5", {".ooooo#", ".oo###.", "oo#....", "ooooo#.", "oo##oo#", "##..oo#", "....oo#",
            "oo#.oo#", "#oooo#.", ".####.."}, rgb(255, 255, 255)},
    {"P6", {"..ooo#.", ".o##oo#", "oo#.##.", "ooooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#",
            "oo#.oo#", "#oooo#.", ".####.."}, rgb(255, 255, 255)},
    {"P7", {"oooooo#", "####oo#", "...oo#.", "...oo#.", "..oo#..", "..oo#..", ".oo#...",
            ".oo#...", ".oo#...", ".##...."}, rgb(255, 255, 255)},
    {"P8", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "#oooo#.", "oo##oo#", "oo#.oo#",
            "oo#.oo#", "#oooo#.", ".####.."}, rgb(255, 255, 255)},
    {"P9", {".oooo#.", "oo##oo#", "oo#.oo#", "oo#.oo#", "oo#.oo#", "#ooooo#", ".###oo#",
            "oo#.o#.", "#ooo#..", ".###..."}, rgb(255, 255, 255)},
    {"BACKSLASH", {"..o#", "..o.", ".o#.", ".o#.", ".o#.", ".o#.", ".o#.", "o#..", "o#..",
                   "#..."}, rgb(255, 255, 0)},
};

TEST(PictureSet, ExactPicturesHoldTheirPixels) {
    for (const ExactCase& e : kExact) {
        SCOPED_TRACE(e.name);
        const platform::Frame frame = screen::loadPicture(e.name);
        ASSERT_EQ(frame.height, static_cast<int>(e.rows.size()));
        ASSERT_EQ(frame.width, static_cast<int>(e.rows[0].size()));
        EXPECT_TRUE(screen::findPictureInfo(e.name)->exact);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const char mark = e.rows[y][x];
                const Colour want = mark == 'o' ? e.ink : kPalette.at(mark);
                EXPECT_EQ(frame.at(x, y), want) << "at " << x << "," << y;
            }
    }
}

// holds lists colours that must appear. A non-empty only list limits every pixel to those colours.
// colours is compared with countColours unless it is kAny.
struct DrawnCase {
    const char* name;
    int colours;                 // kAny when open
    std::vector<Colour> holds;   // colours that must appear
    std::vector<Colour> only;    // when not empty: no other colour may appear
};

TEST(PictureSet, DrawnPicturesKeepTheirColours) {
    const Colour wild = screen::kWildcardGrey;
    const Colour white = rgb(255, 255, 255);
    const Colour cyan = rgb(0, 255, 255);
    const std::vector<DrawnCase> cases = {
        // Replacements of these must have exactly 3 or 7 colours; the
        // built-in ones keep the same rule.
        {"fish", 3, {wild, rgb(0, 0, 0)}, {}},
        {"bonetext", 3, {wild, rgb(0, 0, 0)}, {}},
        {"topleftofrunescape", 7, {}, {}},
        {"xptopleft", 7, {}, {}},
        {"banker", kAny, {rgb(255, 255, 0), rgb(0, 0, 0), wild}, {rgb(255, 255, 0), rgb(0, 0, 0), wild}},
        {"accessbank", kAny, {cyan}, {cyan, rgb(0, 0, 0), wild}},
        {"bankerbusy", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"bankheader", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"closebankpic", 2, {white, rgb(0, 0, 192)}, {white, rgb(0, 0, 192)}},
        {"whiteone", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"redone", kAny, {rgb(255, 0, 0)}, {rgb(255, 0, 0), rgb(0, 0, 0), wild}},
        {"tootired", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"rest", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"imgSmelt", kAny, {cyan}, {cyan, rgb(0, 0, 0), wild}},
        {"imgDrop", kAny, {white}, {white, rgb(0, 0, 0), wild}},
        {"swvarrocklandmark", 2, {rgb(96, 103, 96), wild}, {rgb(96, 103, 96), wild}},
        {"sevarrockgroundmat", kAny, {cyan, rgb(96, 48, 0), rgb(15, 72, 0)}, {}},
        {"rimmingtongroundmat", kAny, {rgb(64, 64, 64), rgb(15, 72, 0)}, {}},
        {"draynorbed", kAny,
         {rgb(96, 48, 0), rgb(96, 96, 96), cyan, rgb(15, 72, 0), rgb(64, 64, 64)}, {}},
    };
    // The holds and only checks run for every case, while the colour count is skipped for kAny.
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Frame frame = screen::loadPicture(c.name);
        ASSERT_GT(frame.width, 0);
        if (c.colours != kAny) {
            EXPECT_EQ(screen::countColours(frame), c.colours);
        }
        for (Colour want : c.holds) EXPECT_GT(countOf(frame, want), 0) << std::hex << want;
        // With an empty only list the loop runs over an empty vector, so no pixel is restricted.
        for (Colour got : c.only.empty() ? std::vector<Colour>{} : frame.pixels)
            EXPECT_NE(std::find(c.only.begin(), c.only.end(), got), c.only.end()) << std::hex << got;
    }
    // The two "One" options differ only in the colour of the letters.
    const platform::Frame white1 = screen::loadPicture("whiteone");
    // A pixel is white in whiteone exactly where the same pixel is red in redone. Everything else
    // may differ freely as long as neither shows its letter colour there.
    const platform::Frame red1 = screen::loadPicture("redone");
    ASSERT_EQ(white1.pixels.size(), red1.pixels.size());
    for (std::size_t i = 0; i < white1.pixels.size(); ++i)
        EXPECT_EQ(white1.pixels[i] == white, red1.pixels[i] == rgb(255, 0, 0)) << i;
}

// Lookup ignores case and accepts a ".png" ending. An unknown name gives an empty frame with no
// pixels and a null PictureInfo, not an error.
TEST(PictureSet, NamesAreFoundWithoutRegardToCase) {
    const platform::Frame reference = screen::loadPicture("imgSEVarrock2");
    ASSERT_EQ(reference.width, 4);
    for (const char* spelling : {"IMGSEVARROCK2", "imgsevarrock2", "imgsevarrock2.png"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(screen::loadPicture(spelling).pixels, reference.pixels);
    }
    EXPECT_EQ(screen::findPictureInfo("p0")->name, "P0");
    const platform::Frame unknown = screen::loadPicture("nosuchpicture");
    EXPECT_EQ(unknown.width, 0);
    EXPECT_EQ(unknown.height, 0);
    EXPECT_TRUE(unknown.pixels.empty());
    EXPECT_EQ(screen::findPictureInfo("nosuchpicture"), nullptr);
}

// ---- user files ----

void put16(QByteArray& b, int value) {
    // The low byte comes first, so 0x0118 is written as 0x18 then 0x01.
    b.append(static_cast<char>(value & 0xFF));
    b.append(static_cast<char>((value >> 8) & 0xFF));
}
// Four bytes are written, low first. Negative values come out in two's complement because the
// shift of a negative int64 keeps its sign: -2 gives FE FF FF FF.
void put32(QByteArray& b, std::int64_t value) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A Windows bitmap as the settings folder holds them: file header, info
// header, rows bottom-up padded to four bytes. 8-bit files index `palette`.
QByteArray makeBmp(int width, int height, int bits, const std::vector<Colour>& pixels,
                   const std::vector<Colour>& palette = {}) {
    // Rows are rounded up to a multiple of 4 bytes. A width of 3 at 24 bits is 9 bytes, padded to
    // 12; at 8 bits it is 3, padded to 4.
    const int rowBytes = ((width * bits / 8) + 3) / 4 * 4;
    const int paletteBytes = static_cast<int>(palette.size()) * 4;
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry. For example, two palette entries give an offset of 62.
    const int dataOffset = 14 + 40 + paletteBytes;
    QByteArray b;
    b.append("BM");
    // The file header holds the total size, a zero reserved field and the data offset. The 40-byte
    // info header follows with width, a positive height (so rows are stored bottom-up), one plane,
    // the depth and the palette count.
    put32(b, dataOffset + rowBytes * height);
    put32(b, 0);
    put32(b, dataOffset);
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, bits);
    put32(b, 0);  // no compression
    put32(b, rowBytes * height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, static_cast<std::int64_t>(palette.size()));
    put32(b, 0);
    // Each palette entry is stored blue, green, red, then a zero byte.
    for (Colour c : palette) {
        b.append(static_cast<char>(platform::blueOf(c)));
        b.append(static_cast<char>(platform::greenOf(c)));
        b.append(static_cast<char>(platform::redOf(c)));
        b.append('\0');
    }
    // The last row of pixels is written first, matching the positive height in the header.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const Colour c = pixels[static_cast<std::size_t>(y * width + x)];
            // An 8-bit pixel is written as the index of its colour in the palette.
            if (bits == 8) {
                const auto at = std::find(palette.begin(), palette.end(), c);
                row.append(static_cast<char>(at - palette.begin()));
            } else {
                row.append(static_cast<char>(platform::blueOf(c)));
                row.append(static_cast<char>(platform::greenOf(c)));
                row.append(static_cast<char>(platform::redOf(c)));
            }
        }
        while (row.size() < rowBytes) row.append('\0');
        b.append(row);
    }
    return b;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A 3 × 2 picture makes both depths pad every row: 9 bytes to 12 at 24 bits, 3 to 4 at 8 bits. The
// loaded depth must be the file's own, and the pixels must come out top row first, as given.
TEST(PictureFiles, BitmapsLoadByteExactWithTheirOwnDepth) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three pixels wide, so every row carries padding; colours with distinct
    // red, green and blue bytes catch a swapped channel order.
    const std::vector<Colour> pixels = {
        rgb(200, 200, 200), rgb(1, 2, 3),     rgb(255, 148, 72),
        rgb(0, 0, 192),     rgb(96, 103, 96), rgb(250, 5, 128),
    };
    struct Case {
        const char* file;
        int bits;
    };
    for (const Case& c : {Case{"deep.bmp", 24}, Case{"indexed.bmp", 8}}) {
        SCOPED_TRACE(c.file);
        // For the 8-bit file the palette is the six pixels themselves, so each pixel gets its own
        // index from 0 to 5.
        const std::vector<Colour> palette = c.bits == 8 ? pixels : std::vector<Colour>{};
        const QString path = writeFile(dir, c.file, makeBmp(3, 2, c.bits, pixels, palette));
        const auto loaded = screen::loadPictureFile(path);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->bitsPerPixel, c.bits);
        EXPECT_EQ(loaded->pixels.width, 3);
        EXPECT_EQ(loaded->pixels.height, 2);
        EXPECT_EQ(loaded->pixels.pixels, pixels);
    }
}

// A negative height in the header means the rows are stored top row first.
TEST(PictureFiles, ABitmapStoredTopRowFirstLoadsTheRightWayUp) {
    // The height field sits at offset 22, after the 14-byte file header, the header size and the
    // width. makeBmp still stores bottom row first, so reading the rows top-first swaps them. That
    // is why the expected order begins with the second row, (7,8,9) then (10,11,12).
    const std::vector<Colour> pixels = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12)};
    QByteArray bmp = makeBmp(2, 2, 24, pixels);
    put32(bmp, -2);  // appended, then moved over the height field
    bmp.replace(22, 4, bmp.right(4));
    bmp.chop(4);
    const auto loaded = screen::decodePicture(bmp);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixels.pixels, (std::vector<Colour>{rgb(7, 8, 9), rgb(10, 11, 12), rgb(1, 2, 3), rgb(4, 5, 6)}));
}

TEST(PictureFiles, PngReportsItsStoredDepthAndUnreadableFilesFail) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const screen::PictureInfo* info = screen::findPictureInfo("bonetext");
    const QString png = writeFile(dir, "bonetext.png", resourceBytes(info->file));
    const auto loaded = screen::loadPictureFile(png);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->bitsPerPixel, 24);
    EXPECT_EQ(loaded->pixels.pixels, screen::loadPicture("bonetext").pixels);

    EXPECT_FALSE(screen::loadPictureFile(dir.filePath("missing.bmp")).has_value());
    EXPECT_FALSE(screen::loadPictureFile(writeFile(dir, "junk.bmp", "BM not a picture")).has_value());
}

// A file cut short of what its header promises would decode with whatever the
// memory held: it is refused, and so is every cut of a complete one.
TEST(PictureFiles, BitmapsShorterThanTheirHeaderSaysAreRefused) {
    // 24 bits at width 100 gives 300-byte rows and 54 + 30000 bytes in all. At 8 bits, 100-byte
    // rows after a 62-byte start give 10062. One pixel, row 43 column 21, differs so that the rows
    // are not all alike.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Colour> pixels(100 * 100, rgb(10, 20, 30));
    pixels[4321] = rgb(40, 50, 60);
    const std::vector<Colour> palette = {rgb(10, 20, 30), rgb(40, 50, 60)};
    const QByteArray deep = makeBmp(100, 100, 24, pixels);
    const QByteArray indexed = makeBmp(100, 100, 8, pixels, palette);
    // 2^31 - 1 by 2^31 - 1 pixels of 32 bits: 2^64 bytes and more.
    QByteArray hugeHeader = makeBmp(1, 1, 24, {rgb(1, 2, 3)});
    // Offsets 18 and 22 are the width and height, each set to 0x7FFFFFFF. Byte 28 is the bit
    // depth.
    for (int at : {18, 22}) {
        hugeHeader[at] = '\xFF';
        hugeHeader[at + 1] = '\xFF';
        hugeHeader[at + 2] = '\xFF';
        hugeHeader[at + 3] = '\x7F';
    }
    hugeHeader[28] = 32;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The 8-bit cut of 14 + 40 + 4 bytes keeps only the first of its two palette entries.
    const Case cases[] = {
        {"24-bit, header only", deep.left(64)},
        {"24-bit, last row missing a byte", deep.left(deep.size() - 1)},
        {"8-bit, header and part of its colour table", indexed.left(14 + 40 + 4)},
        {"8-bit, half of its rows", indexed.left(indexed.size() / 2)},
        {"8-bit, last byte missing", indexed.left(indexed.size() - 1)},
        {"a header promising more bytes than 64 bits count", hugeHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(screen::loadPictureFile(writeFile(dir, "cut.bmp", c.bytes)).has_value());
    }
    // Both uncut files load exactly, so each refusal above comes from its cut and not from the
    // picture itself.
    for (const QByteArray& whole : {deep, indexed}) {
        const auto loaded = screen::loadPictureFile(writeFile(dir, "whole.bmp", whole));
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->pixels.pixels, pixels);
    }
}

// A run-length coded 8-bit bitmap holds as many bytes as its runs need; one
// whose stream stops before its end mark is cut short.
TEST(PictureFiles, RunLengthBitmapsMustReachTheirEndMark) {
    // Two palette entries put the data at 62. Truncating there drops the uncompressed rows, and
    // byte 30 is the compression field. In the stream, 04 01 is four of index 1, 00 00 ends a
    // line, 04 00 is four of index 0, and 00 01 ends the bitmap. Dropping the last 2 bytes removes
    // the end mark.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Colour> palette = {rgb(10, 20, 30), rgb(40, 50, 60)};
    QByteArray bmp = makeBmp(4, 2, 8, std::vector<Colour>(8, rgb(10, 20, 30)), palette);
    const qsizetype dataOffset = 14 + 40 + 8;
    bmp.truncate(dataOffset);
    bmp[30] = 1;  // RLE8
    // Bottom row first: four of colour 1, end of line; four of colour 0, end of bitmap.
    bmp.append(QByteArray::fromHex("0401000004000001"));
    const auto whole = screen::loadPictureFile(writeFile(dir, "rle.bmp", bmp));
    ASSERT_TRUE(whole.has_value());
    const Colour top = rgb(10, 20, 30);
    const Colour bottom = rgb(40, 50, 60);
    EXPECT_EQ(whole->pixels.pixels, (std::vector<Colour>{top, top, top, top, bottom, bottom, bottom, bottom}));
    EXPECT_FALSE(screen::loadPictureFile(writeFile(dir, "rle-cut.bmp", bmp.left(bmp.size() - 2))).has_value());
}

// A few bytes of run-length code can announce a picture of billions of pixels:
// one larger than the largest screen the program reads is refused before any
// pixel is decoded; screens up to 8K, either way round, still load.
TEST(PictureFiles, PicturesLargerThanTheLargestScreenAreRefused) {
    // Width and height are each limited to kLargestPictureSide_px, and the product to 8192 × 4096.
    // 8192 × 4097 passes both side limits but not the total. decodeImage and decodePicture must
    // agree case by case: an empty error with a non-null image exactly when the picture loads.
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        bool loads;
    };
    const Case cases[] = {
        {"30000 by 30000", 30000, 30000, false},
        // Small enough for the decoder's own allocation limit at 8 bits a pixel.
        {"11000 by 11000", 11000, 11000, false},
        {"the widest side and one more", screen::kLargestPictureSide_px + 1, 1, false},
        {"the tallest side and one more", 1, screen::kLargestPictureSide_px + 1, false},
        {"both sides allowed, one row too many in all", 8192, 4097, false},
        {"every limit reached (an 8K screen fits)", 8192, 4096, true},
        {"a picture of one pixel", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = testsupport::runLengthBitmap(c.width, c.height);
        const screen::DecodedImage image = screen::decodeImage(bytes);
        EXPECT_EQ(image.error.isEmpty(), c.loads) << image.error.toStdString();
        EXPECT_EQ(image.image.isNull(), !c.loads);
        const auto picture = screen::decodePicture(bytes);
        ASSERT_EQ(picture.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(picture->pixels.width, c.width);
            EXPECT_EQ(picture->pixels.height, c.height);
        }
    }
    // A size the decoder can tell is named in the refusal.
    EXPECT_EQ(screen::decodeImage(testsupport::runLengthBitmap(11000, 11000)).error.toStdString(),
              "The picture is 11000 by 11000 pixels, more than the largest screen this program reads (8192 pixels "
              "on a side, 8192 by 4096 in all).");
    // A use that takes less names its own limit.
    const screen::PictureLimit gameView = screen::pictureLimit(512, 344);
    // pictureLimit(512, 344) makes the cap 512 × 344 for this use. One column more is refused with
    // a message naming that limit, and the exact size passes.
    EXPECT_EQ(screen::decodeImage(testsupport::runLengthBitmap(513, 344), {}, gameView).error.toStdString(),
              "The picture is 513 by 344 pixels, more than its use here takes (512 by 344).");
    EXPECT_TRUE(screen::decodeImage(testsupport::runLengthBitmap(512, 344), {}, gameView).error.isEmpty());
}

// A FIFO under a picture's name (or anything else that is not a plain file)
// is treated as absent, at once.
TEST(PictureFiles, OnlyRegularFilesAreRead) {
    // Opening a FIFO for reading waits for a writer. returnsWithoutWaiting checks the load returns
    // anyway and reports the file as absent. A folder is refused the same way.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("fish.bmp").toStdString();
    ASSERT_TRUE(testfifo::make(fifo));
    bool loaded = true;
    EXPECT_TRUE(testfifo::returnsWithoutWaiting(
        fifo, [&] { loaded = screen::loadPictureFile(QString::fromStdString(fifo)).has_value(); }));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(screen::loadPictureFile(dir.path()).has_value());  // a folder
}

// A file far larger than any picture is refused by its size on disk, and one
// whose header is no picture, or announces one too large, by its first bytes:
// neither is read whole. A real picture with room to spare still loads.
TEST(PictureFiles, FilesNoPictureCouldBeAreRefusedWithoutBeingRead) {
    // makeSparseFile makes a file of the given size with head at its start, and bytesReadSoFar
    // counts what the process has read. Each refusal must read less than twice kPictureHeaderBytes
    // plus 4096. The size alone refuses 1 GiB and one byte over the limit, even behind a valid
    // bitmap. Within the limit, a head of zeros or one announcing 30000 × 30000 is refused as
    // NotPicture.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using Result = screen::PictureBytes::Result;
    const QByteArray small = testsupport::runLengthBitmap(4, 3);
    struct Case {
        const char* what;
        long long size;
        QByteArray head;
        Result result;
    };
    const Case cases[] = {
        {"1 GiB of zeros", testsupport::kOneGiB, {}, Result::TooLarge},
        {"1 GiB starting with a small bitmap", testsupport::kOneGiB, small, Result::TooLarge},
        {"one byte over the limit", screen::kLargestPictureFileBytes + 1, small, Result::TooLarge},
        {"100 MiB of zeros", 100LL << 20, {}, Result::NotPicture},
        {"100 MiB announcing 30000 by 30000", 100LL << 20, testsupport::runLengthBitmap(30000, 30000),
         Result::NotPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.filePath("fish.bmp").toStdString();
        ASSERT_TRUE(testsupport::makeSparseFile(path, c.size, c.head));
        const long long before = testsupport::bytesReadSoFar();
        ASSERT_GE(before, 0);
        const screen::PictureBytes read = screen::readPictureBytes(QString::fromStdString(path));
        EXPECT_EQ(read.result, c.result);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_FALSE(screen::loadPictureFile(QString::fromStdString(path)).has_value());
        EXPECT_LT(testsupport::bytesReadSoFar() - before, 2 * screen::kPictureHeaderBytes + 4096);
    }
    const std::string path = dir.filePath("large.bmp").toStdString();
    // An 8 MiB file whose header announces 11000 × 11000 is refused with the size named. The same
    // file size behind a 4 × 3 bitmap is read whole, all 8 MiB, and loads with width 4 despite the
    // trailing zeros.
    ASSERT_TRUE(testsupport::makeSparseFile(path, 8LL << 20, testsupport::runLengthBitmap(11000, 11000)));
    EXPECT_EQ(screen::readPictureBytes(QString::fromStdString(path)).error.toStdString(),
              "The picture is 11000 by 11000 pixels, more than the largest screen this program reads (8192 pixels "
              "on a side, 8192 by 4096 in all).");
    // Past the header's first bytes, a picture is read whole and decoded.
    ASSERT_TRUE(testsupport::makeSparseFile(path, 8LL << 20, small));
    const screen::PictureBytes whole = screen::readPictureBytes(QString::fromStdString(path));
    EXPECT_EQ(whole.result, Result::Read);
    EXPECT_EQ(whole.bytes.size(), 8LL << 20);
    const auto loaded = screen::loadPictureFile(QString::fromStdString(path));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixels.width, 4);
}

// The largest file a limit allows is read whole; one byte more is refused by
// its size on disk, before anything past the header's first bytes is read.
// The same holds for the file read beneath the pictures.
TEST(PictureFiles, AFileOfExactlyTheLimitIsReadAndOneByteMoreIsRefusedUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using Result = screen::PictureBytes::Result;
    const std::string path = dir.filePath("fish.bmp").toStdString();
    const QByteArray small = testsupport::runLengthBitmap(4, 3);
    // The empty limit is the one for a picture of any use. A search template instead takes the
    // game view's 512 × 344.
    const struct {
        const char* what;
        screen::PictureLimit limit;
    } cases[] = {
        {"a picture of any use", {}},
        {"a search template", screen::pictureLimit(512, 344)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // fileBytes() is the largest file the limit accepts, and it may not exceed the global
        // kLargestPictureFileBytes.
        const long long limit = c.limit.fileBytes();
        ASSERT_LE(limit, screen::kLargestPictureFileBytes);

        // A file of exactly the limit is read whole both by readPictureBytes and by
        // platform::readRegular, starting with the bitmap bytes.
        ASSERT_TRUE(testsupport::makeSparseFile(path, limit, small));
        const screen::PictureBytes whole = screen::readPictureBytes(QString::fromStdString(path), {}, c.limit);
        EXPECT_EQ(whole.result, Result::Read);
        EXPECT_EQ(whole.bytes.size(), limit);
        EXPECT_TRUE(whole.bytes.startsWith(small));
        const platform::FileRead plain = platform::readRegular(path, limit, platform::Oversize::Refuse);
        EXPECT_EQ(plain.result, platform::FileRead::Result::Read);
        EXPECT_EQ(plain.bytes.size(), limit);

        // One byte more is TooLarge for both readers, which report the size limit + 1 and return
        // no bytes. readPictureBytes reads less than the header bytes plus 4096, and readRegular
        // less than 4096.
        ASSERT_TRUE(testsupport::makeSparseFile(path, limit + 1, small));
        long long before = testsupport::bytesReadSoFar();
        const screen::PictureBytes over = screen::readPictureBytes(QString::fromStdString(path), {}, c.limit);
        EXPECT_LT(testsupport::bytesReadSoFar() - before, screen::kPictureHeaderBytes + 4096);
        EXPECT_EQ(over.result, Result::TooLarge);
        EXPECT_EQ(over.size, limit + 1);
        EXPECT_TRUE(over.bytes.isEmpty());
        before = testsupport::bytesReadSoFar();
        const platform::FileRead refused = platform::readRegular(path, limit, platform::Oversize::Refuse);
        EXPECT_LT(testsupport::bytesReadSoFar() - before, 4096);
        EXPECT_EQ(refused.result, platform::FileRead::Result::TooLarge);
        EXPECT_EQ(refused.size, limit + 1);
        EXPECT_TRUE(refused.bytes.isEmpty());
    }
}

// A file past the header's first bytes that is no picture, or whose header
// is broken, is refused in the decoder's own words, as a small one is, and
// not as a picture that does not say its size.
TEST(PictureFiles, ALargeFileThatIsNoPictureIsRefusedInTheDecodersOwnWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using Result = screen::PictureBytes::Result;
    const struct {
        const char* what;
        QByteArray head;
        QByteArray format;
    } cases[] = {
        {"zeros", {}, {}},
        {"zeros as a bitmap", {}, "bmp"},
        {"zeros as a JPEG", {}, "jpeg"},
        {"a bitmap's mark, then zeros", "BM", {}},
        {"a bitmap's mark, then zeros, as a bitmap", "BM", "bmp"},
        {"a JPEG's mark, then zeros", QByteArray("\xFF\xD8", 2), "jpeg"},
    };
    // For each size and head, QImageReader on the same file, with the same format or with none so
    // that Qt guesses, gives the expected error text. readPictureBytes either reads the file, in
    // which case decodeImage supplies the error, or refuses it as NotPicture with its own error.
    // Either way the text must equal Qt's.
    for (const long long size : {screen::kPictureHeaderBytes * 4, 4096LL}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
            const std::string path = dir.filePath("shot").toStdString();
            ASSERT_TRUE(testsupport::makeSparseFile(path, size, c.head));
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QImageReader own(&file, c.format);
            QImage none;
            ASSERT_FALSE(own.read(&none));
            const QString expected = own.errorString();

            const screen::PictureBytes read = screen::readPictureBytes(QString::fromStdString(path), c.format);
            const QString error = read.result == Result::Read ? screen::decodeImage(read.bytes, c.format).error
                                                              : read.error;
            EXPECT_TRUE(read.result == Result::Read || read.result == Result::NotPicture);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
        }
    }
}

// Colours are counted as distinct whole values, so two pixels differing in any single channel
// count twice, and an empty frame counts 0. reset sets the frame to n × 1 before its pixels are
// replaced.
TEST(PictureFiles, CountColoursCountsDistinctTriples) {
    auto frameOf = [](std::vector<Colour> pixels) {
        platform::Frame f;
        f.reset(0, 0, static_cast<int>(pixels.size()), 1);
        f.pixels = std::move(pixels);
        return f;
    };
    struct Case {
        const char* what;
        std::vector<Colour> pixels;
        int colours;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"one colour many times", {rgb(9, 9, 9), rgb(9, 9, 9), rgb(9, 9, 9)}, 1},
        // Same red and green, different blue: separate colours.
        {"blue alone differs", {rgb(1, 2, 3), rgb(1, 2, 4), rgb(1, 2, 3)}, 2},
        {"channels swapped", {rgb(1, 2, 3), rgb(3, 2, 1), rgb(2, 1, 3)}, 3},
        {"extremes", {rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 0), rgb(0, 0, 255)}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(screen::countColours(frameOf(c.pixels)), c.colours);
    }
}

}  // namespace
