#include "screen/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "platform/safefile.h"

namespace screen {
namespace {

const QString kPictureFolder = QStringLiteral(":/pictures/");

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::vector<PictureInfo> readManifest() {
    std::vector<PictureInfo> pictures;
    QFile file(kPictureFolder + QStringLiteral("manifest.tsv"));
    if (!file.open(QIODevice::ReadOnly)) return pictures;
    bool header = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (header) {
            header = false;
            continue;
        }
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4) continue;
        PictureInfo info;
        info.name = fields[0].toStdString();
        info.file = fields[1].toStdString();
        info.width = fields[2].toInt();
        info.height = fields[3].toInt();
        info.exact = fields.size() > 4 && fields[4] == QStringLiteral("exact");
        info.wildcards = fields.size() > 5 ? fields[5].toInt() : 0;
        pictures.push_back(std::move(info));
    }
    return pictures;
}

platform::Frame frameFromImage(const QImage& image) {
    // Straight channel copy: an opaque image as RGB32, one with alpha as
    // non-premultiplied ARGB32 so no colour is blended or scaled.
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                         : QImage::Format_RGB32);
    platform::Frame frame;
    frame.reset(0, 0, pixels.width(), pixels.height());
    for (int y = 0; y < frame.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < frame.width; ++x)
            frame.at(x, y) = platform::rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    return frame;
}

std::uint32_t littleEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::uint32_t bigEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Bits per pixel from the file's own header; 0 when the format is neither a
// BMP nor a PNG or the header is cut short.
int storedBitsPerPixel(const QByteArray& bytes) {
    if (bytes.size() >= 30 && bytes.startsWith("BM")) {
        // The 12-byte core header keeps the bit count two words earlier.
        const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
        const int offset = headerSize == 12 ? 24 : 28;
        return static_cast<int>(littleEndian(bytes, offset, 2));
    }
    if (bytes.size() >= 26 && bytes.startsWith("\x89PNG\r\n\x1a\n") &&
        bigEndian(bytes, 12, 4) == 0x49484452u /* IHDR */) {
        const int depth = static_cast<unsigned char>(bytes[24]);
        switch (static_cast<unsigned char>(bytes[25])) {
            case 0: return depth;      // grey
            case 2: return depth * 3;  // RGB
            case 3: return depth;      // palette
            case 4: return depth * 2;  // grey and alpha
            case 6: return depth * 4;  // RGBA
            default: return 0;
        }
    }
    return 0;
}

// Whether an RLE8 (4 bits false) or RLE4 stream starting at offset reaches its
// end-of-bitmap mark inside the file.
bool rleStreamEnds(const QByteArray& bytes, std::int64_t offset, bool fourBits) {
    const std::int64_t size = bytes.size();
    while (offset + 2 <= size) {
        const int count = static_cast<unsigned char>(bytes[static_cast<qsizetype>(offset)]);
        const int value = static_cast<unsigned char>(bytes[static_cast<qsizetype>(offset + 1)]);
        offset += 2;
        if (count > 0) continue;         // a run of one value
        if (value == 1) return true;     // end of bitmap
        if (value == 0) continue;        // end of line
        if (value == 2) {                // skip right and down
            offset += 2;
            continue;
        }
        const std::int64_t literal = fourBits ? (value + 1) / 2 : value;
        offset += (literal + 1) / 2 * 2;  // literal bytes, padded to a word
    }
    return false;
}

// Whether a BMP holds every byte its header promises: the colour table and
// all rows, or an RLE stream that ends. The decoder leaves what is missing of
// a short file uninitialised, so such a file is refused like any unreadable one.
bool completeBmp(const QByteArray& bytes) {
    const std::int64_t size = bytes.size();
    if (size < 26) return false;
    const std::int64_t dataOffset = littleEndian(bytes, 10, 4);
    const std::int64_t headerSize = littleEndian(bytes, 14, 4);
    const bool core = headerSize == 12;
    if (!core && size < 14 + 40) return false;
    const std::int64_t width = core ? static_cast<std::int16_t>(littleEndian(bytes, 18, 2))
                                    : static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const std::int64_t height = core ? static_cast<std::int16_t>(littleEndian(bytes, 20, 2))
                                     : static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    const std::int64_t bits = littleEndian(bytes, core ? 24 : 28, 2);
    const std::uint32_t compression = core ? 0 : littleEndian(bytes, 30, 4);
    const std::int64_t coloursUsed = core ? 0 : littleEndian(bytes, 46, 4);
    if (width <= 0 || height == 0 || bits <= 0 || bits > 32) return false;

    std::int64_t tableEnd = 14 + headerSize;
    if (headerSize == 40 && (compression == 3 || compression == 6)) tableEnd += compression == 3 ? 12 : 16;
    if (bits <= 8) tableEnd += (coloursUsed != 0 ? coloursUsed : std::int64_t{1} << bits) * (core ? 3 : 4);
    if (tableEnd > size || dataOffset > size) return false;

    if (compression == 1 || compression == 2) return rleStreamEnds(bytes, dataOffset, compression == 2);
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::int64_t rows = height < 0 ? -height : height;
    // Divided, not multiplied: a header may promise more rows than 64 bits can count bytes of.
    return rowBytes <= (size - dataOffset) / rows;
}

// Within the limit: both sides at least 1 pixel.
bool usableSize(QSize size, const PictureLimit& limit) {
    return size.width() > 0 && size.height() > 0 && size.width() <= limit.width && size.height() <= limit.height &&
           static_cast<long long>(size.width()) * size.height() <= limit.pixels;
}

bool screenLimit(const PictureLimit& limit) {
    const PictureLimit largest;
    return limit.width == largest.width && limit.height == largest.height && limit.pixels == largest.pixels;
}

QString sizeRefusal(QSize announced, const PictureLimit& limit) {
    if (screenLimit(limit))
        return QStringLiteral("The picture is %1 by %2 pixels, more than the largest screen this program reads (%3 "
                              "pixels on a side, %4 by %5 in all).")
            .arg(announced.width())
            .arg(announced.height())
            .arg(kLargestPictureSide_px)
            .arg(kLargestPictureSide_px)
            .arg(kLargestPicturePixels / kLargestPictureSide_px);
    return QStringLiteral("The picture is %1 by %2 pixels, more than its use here takes (%3 by %4).")
        .arg(announced.width())
        .arg(announced.height())
        .arg(limit.width)
        .arg(limit.height);
}

// The decoder's own words for what it cannot read: a read that its checks
// stop before any pixel is decoded (a refusal before reading says only
// "Unknown error" once the format is given). The memory a read may take is
// bounded by the limit, should a header with no size still decode.
QString readerRefusal(QImageReader& reader, const PictureLimit& limit) {
    reader.setAllocationLimit(static_cast<int>(std::min<long long>(limit.pixels * 4 / (1024 * 1024) + 1,
                                                                   std::numeric_limits<int>::max())));
    QImage none;
    if (reader.read(&none)) return QStringLiteral("The picture does not say its size.");
    return reader.errorString();
}

// Why a picture whose header gives no size is refused: a format that tells
// its size before decoding is damaged, in the decoder's words; one that
// never tells it is refused as such.
QString unknownSizeRefusal(QImageReader& reader, const PictureLimit& limit) {
    if (!reader.supportsOption(QImageIOHandler::Size)) return QStringLiteral("The picture does not say its size.");
    return readerRefusal(reader, limit);
}

// The size a picture's header announces; a BMP stored top row first says so
// by a negative height.
QSize announcedSize(QImageReader& reader, const QByteArray& bytes) {
    QSize announced = reader.size();
    const bool bmp = reader.format() == "bmp" || bytes.startsWith("BM");
    if (bmp && announced.width() > 0 && announced.height() < 0 &&
        announced.height() != std::numeric_limits<int>::min())
        announced.setHeight(-announced.height());
    return announced;
}

PictureBytes::Result fromFileRead(platform::FileRead::Result result) {
    switch (result) {
        case platform::FileRead::Result::Read: return PictureBytes::Result::Read;
        case platform::FileRead::Result::Missing: return PictureBytes::Result::Missing;
        case platform::FileRead::Result::NotRegular: return PictureBytes::Result::NotRegular;
        case platform::FileRead::Result::TooLarge: return PictureBytes::Result::TooLarge;
        case platform::FileRead::Result::Failed: break;
    }
    return PictureBytes::Result::Failed;
}

struct Cache {
    std::mutex mutex;
    std::map<std::string, platform::Frame> frames;  // by file name
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

const std::vector<PictureInfo>& builtinPictures() {
    static const std::vector<PictureInfo> pictures = readManifest();
    return pictures;
}

const PictureInfo* findPictureInfo(std::string_view name) {
    const std::string wanted = lowerCase(name);
    for (const PictureInfo& info : builtinPictures())
        if (lowerCase(info.name) == wanted || lowerCase(info.file) == wanted) return &info;
    return nullptr;
}

platform::Frame loadPicture(std::string_view name) {
    const PictureInfo* info = findPictureInfo(name);
    if (info == nullptr) return {};
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (auto found = c.frames.find(info->file); found != c.frames.end()) return found->second;
    QImage image;
    if (!image.load(kPictureFolder + QString::fromStdString(info->file))) return {};
    platform::Frame frame = frameFromImage(image);
    c.frames.emplace(info->file, frame);
    return frame;
}

PictureBytes readPictureBytes(const QString& path, const QByteArray& format, const PictureLimit& limit) {
    PictureBytes picture;
    const std::string file = path.toStdString();
    const long long largestFile = limit.fileBytes();
    platform::FileRead head = platform::readRegular(file, std::min(kPictureHeaderBytes, largestFile));
    picture.size = head.size;
    picture.fileResult = head.result;
    picture.fileError = head.error;
    if (head.result == platform::FileRead::Result::Read) {
        picture.result = PictureBytes::Result::Read;
        picture.bytes = std::move(head.bytes);
        return picture;  // small enough to have been read whole
    }
    if (head.result != platform::FileRead::Result::TooLarge) {
        picture.result = fromFileRead(head.result);
        return picture;
    }
    if (head.size > largestFile) {
        picture.result = PictureBytes::Result::TooLarge;
        return picture;
    }
    // The header alone tells a file that is no picture, or one too large to
    // decode, without reading the rest of it.
    QBuffer buffer(&head.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    if (!reader.canRead()) {
        picture.result = PictureBytes::Result::NotPicture;
        picture.error = readerRefusal(reader, limit);
        return picture;
    }
    // Only a JPEG may keep its size past its first bytes (behind metadata);
    // its whole file then goes to the decoder, which checks the size again.
    const QSize announced = announcedSize(reader, head.bytes);
    const bool sizeMayFollow = !announced.isValid() && head.bytes.startsWith("\xFF\xD8");
    if (!sizeMayFollow && !usableSize(announced, limit)) {
        picture.result = PictureBytes::Result::NotPicture;
        picture.error = announced.isValid() ? sizeRefusal(announced, limit) : unknownSizeRefusal(reader, limit);
        return picture;
    }
    platform::FileRead whole = platform::readRegular(file, largestFile, platform::Oversize::Refuse);
    picture.size = whole.size;
    picture.fileResult = whole.result;
    picture.fileError = whole.error;
    picture.result = fromFileRead(whole.result);
    picture.bytes = std::move(whole.bytes);
    return picture;
}

std::optional<PictureFile> loadPictureFile(const QString& path, const PictureLimit& limit) {
    PictureBytes file = readPictureBytes(path, {}, limit);
    if (file.result != PictureBytes::Result::Read) return std::nullopt;
    return decodePicture(file.bytes, limit);
}

DecodedImage decodeImage(const QByteArray& bytes, const QByteArray& format, const PictureLimit& limit) {
    DecodedImage result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        result.error = readerRefusal(reader, limit);
        return result;
    }
    const QSize announced = announcedSize(reader, bytes);
    const bool bmp = reader.format() == "bmp" || bytes.startsWith("BM");
    if (!announced.isValid()) {
        result.error = unknownSizeRefusal(reader, limit);
        return result;
    }
    if (!usableSize(announced, limit)) {
        result.error = sizeRefusal(announced, limit);
        return result;
    }
    if (bmp && !completeBmp(bytes)) {
        result.error = QStringLiteral("The file holds less than its header promises.");
        return result;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    // What was decoded, not only what the header said.
    if (!usableSize(image.size(), limit)) {
        result.error = QStringLiteral("The picture is larger than its header says.");
        return result;
    }
    result.image = std::move(image);
    return result;
}

std::optional<PictureFile> decodePicture(const QByteArray& bytes, const PictureLimit& limit, QString* error) {
    const DecodedImage image = decodeImage(bytes, {}, limit);
    if (image.image.isNull()) {
        if (error != nullptr) *error = image.error;
        return std::nullopt;
    }
    PictureFile picture;
    picture.pixels = frameFromImage(image.image);
    picture.bitsPerPixel = storedBitsPerPixel(bytes);
    if (picture.bitsPerPixel == 0) picture.bitsPerPixel = image.image.bitPlaneCount();
    return picture;
}

QImage imageOfFrame(const platform::Frame& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            const platform::Colour c = picture.at(x, y);
            line[x] = qRgb(platform::redOf(c), platform::greenOf(c), platform::blueOf(c));
        }
    }
    return image;
}

int countColours(const platform::Frame& picture) {
    // One set of 256 bits (a bit per blue value) for each (red, green) pair
    // that occurs: one pass, no sorting, no pairwise comparison.
    std::vector<std::unique_ptr<std::bitset<256>>> blues(256 * 256);
    for (const platform::Colour colour : picture.pixels) {
        auto& set = blues[static_cast<std::size_t>(platform::redOf(colour)) * 256 +
                          static_cast<std::size_t>(platform::greenOf(colour))];
        if (!set) set = std::make_unique<std::bitset<256>>();
        set->set(static_cast<std::size_t>(platform::blueOf(colour)));
    }
    int count = 0;
    for (const auto& set : blues)
        if (set) count += static_cast<int>(set->count());
    return count;
}

}  // namespace screen
