// The program's built-in template pictures and the user's replacement files.
//
// A picture is a platform::Frame with left = top = 0: width by height colour
// references (0x00BBGGRR), row by row. Pictures are read byte for byte: never
// scaled, never colour-managed, so the template searches see exactly the
// pixels that were drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/safefile.h"
#include "platform/types.h"

class QByteArray;

namespace screen {

// A template pixel within the search tolerance of this grey matches any
// screen colour.
inline constexpr platform::Colour kWildcardGrey = platform::rgb(200, 200, 200);

// One line of the picture manifest (resources/pictures/manifest.tsv).
struct PictureInfo {
    std::string name;  // the name the code uses, e.g. "imgSEVarrock2", "P0"
    std::string file;  // file name below ":/pictures/"
    int width = 0;
    int height = 0;
    bool exact = false;  // every pixel is fixed; otherwise drawn by our generator
    int wildcards = 0;   // pixels of exactly the wildcard grey
};

// Every built-in picture, in manifest order.
const std::vector<PictureInfo>& builtinPictures();

// The manifest line of a picture; the name is compared without regard to
// case and may also be the file name. nullptr when there is no such picture.
const PictureInfo* findPictureInfo(std::string_view name);

// The built-in picture of that name (see findPictureInfo). An unknown name, or
// a resource that cannot be read, gives an empty frame (0 by 0).
platform::Frame loadPicture(std::string_view name);

// The largest picture the program reads, from a file or from the screen:
// neither side longer than 8192 pixels and no more pixels than 8192 by 4096
// (an 8K screen, 7680 by 4320, fits; 128 MiB as 32-bit pixels). A larger
// picture is refused before any of its pixels is decoded.
inline constexpr int kLargestPictureSide_px = 8192;
inline constexpr long long kLargestPicturePixels = 8192LL * 4096;

// The largest picture one use of it can take: by default the largest screen
// above. A use that takes less says so (a search template is never larger
// than the game view it is searched in), and a picture larger than that is
// refused from its header.
struct PictureLimit {
    int width = kLargestPictureSide_px;
    int height = kLargestPictureSide_px;
    long long pixels = kLargestPicturePixels;
    // The largest file read for such a picture: it as a 32-bit bitmap, with
    // 1 MiB of room for headers and metadata. Larger files are refused by
    // their size on disk, unread.
    constexpr long long fileBytes() const { return pixels * 4 + 1024 * 1024; }
};
constexpr PictureLimit pictureLimit(int width, int height) {
    return {width, height, static_cast<long long>(width) * height};
}

// The largest picture file read for any use, in bytes.
inline constexpr long long kLargestPictureFileBytes = PictureLimit{}.fileBytes();
// How much of a picture file is read first to learn its format and size.
inline constexpr long long kPictureHeaderBytes = 256 * 1024;

// A picture decoded for showing, or why it could not be read.
struct DecodedImage {
    QImage image;   // null when the picture was refused
    QString error;  // empty when it was read
};
// Decodes a picture of the given format ("bmp", "jpeg", ...; empty: whatever
// its content is). Its size is taken from its header first: a picture larger
// than the limit is refused undecoded, and so is a BMP holding fewer bytes
// than its header promises (the decoder would fill the rest with whatever the
// memory held). What is no picture is refused in the decoder's own words.
DecodedImage decodeImage(const QByteArray& bytes, const QByteArray& format = {}, const PictureLimit& limit = {});

// A picture file's bytes, read whole only after its size on disk and its
// header (format, width and height) said it can be a picture within the
// limit; or why it was not read. A file of at most kPictureHeaderBytes is read
// whole at once; so is a larger JPEG whose size is not in its first
// kPictureHeaderBytes (behind its metadata), up to the limit's file size.
struct PictureBytes {
    enum class Result { Read, Missing, NotRegular, Failed, TooLarge, NotPicture };
    Result result = Result::Missing;
    QByteArray bytes;    // Read: the whole file
    long long size = 0;  // the file's size on disk
    // What the file's read said (TooLarge for a NotPicture, whose start was
    // read), and its errno for a Failed.
    platform::FileRead::Result fileResult = platform::FileRead::Result::Missing;
    int fileError = 0;
    QString error;       // NotPicture: what the header or the decoder said
};
// format as for decodeImage. Only a regular file, opened without waiting.
PictureBytes readPictureBytes(const QString& path, const QByteArray& format = {}, const PictureLimit& limit = {});

// A picture read from a file the user chose.
struct PictureFile {
    platform::Frame pixels;
    // Bits per pixel as the file itself stores them (a BMP's or PNG's own
    // header), not what the decoder converted to: a 24-bit BMP says 24, an
    // 8-bit one 8. Other formats report their decoded colour depth.
    int bitsPerPixel = 0;
};

// Reads a BMP or PNG (or any format Qt decodes) byte-exact. nullopt when the
// file is missing, not a readable picture or larger than the limit.
std::optional<PictureFile> loadPictureFile(const QString& path, const PictureLimit& limit = {});
// The same for a file's bytes already read; error, when given, receives why a
// picture was refused.
std::optional<PictureFile> decodePicture(const QByteArray& bytes, const PictureLimit& limit = {},
                                         QString* error = nullptr);

// The picture as an opaque image, pixel for pixel (for showing and saving).
QImage imageOfFrame(const platform::Frame& picture);

// The number of distinct colours among all pixels of the picture.
int countColours(const platform::Frame& picture);

}  // namespace screen
