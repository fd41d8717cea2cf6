// The screenshot viewer's picture reading on any bytes, as a bitmap and as a
// JPEG (the file's extension decides which): a picture is either refused with
// a reason or read whole, within the largest size the program reads.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "screen/pictures.h"
#include "services/screenviewerunit.h"

// The decoders' complaints about broken files would fill the log and slow
// every run down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* name : {"RuneScape0000.bmp", "RuneScape0000.jpg"}) {
        const LoadedPicture picture = decodeshot(bytes, QString::fromLatin1(name));
        if (picture.error.isEmpty() == picture.image.isNull()) __builtin_trap();
        if (picture.image.isNull()) continue;
        const QImage& image = picture.image;
        if (image.width() < 1 || image.height() < 1 || image.width() > screen::kLargestPictureSide_px ||
            image.height() > screen::kLargestPictureSide_px ||
            static_cast<long long>(image.width()) * image.height() > screen::kLargestPicturePixels)
            __builtin_trap();
        // Every pixel was written by the decoder: reading them all lets the
        // sanitizers see an image smaller than its size says.
        volatile unsigned sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            for (qsizetype x = 0; x < image.bytesPerLine(); ++x) sum = sum + line[x];
        }
    }
    return 0;
}
