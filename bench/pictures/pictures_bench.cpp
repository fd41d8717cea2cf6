// What the first paint pays for a replacement template (grindoletsettings/
// fish.bmp and the like) when the file under its name is as large as a
// picture may be: a valid 96 MiB bitmap of 4096 by 8192, a 64-byte run-length
// bitmap that announces 5378 by 2816, and a small JPEG followed by 128 MB of
// data. Each is read as a search template (the game view's size at most) and,
// for comparison, as a picture of any use (the largest screen). Peak memory:
// run one case alone under /usr/bin/time -v (--benchmark_filter=...).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "engine/runeunit_pictures.h"
#include "screen/pictures.h"
#include "support/bigfiles.h"
#include "support/bitmaps.h"

namespace {

// An uncompressed 24-bit bitmap header for width by height pixels.
QByteArray bitmapHeader(std::uint32_t width, std::uint32_t height) {
    auto put = [](QByteArray& b, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t data = width * 3 * height;
    QByteArray b("BM");
    put(b, 54 + data, 4);
    put(b, 0, 4);
    put(b, 54, 4);
    put(b, 40, 4);
    put(b, width, 4);
    put(b, height, 4);
    put(b, 1, 2);
    put(b, 24, 2);
    put(b, 0, 4);
    put(b, data, 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, 0, 4);
    put(b, 0, 4);
    return b;
}

QByteArray smallJpeg() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

struct Files {
    Files() {
        bitmap = folder.filePath("bitmap96.bmp");
        testsupport::makeSparseFile(bitmap.toStdString(), 54 + 4096LL * 3 * 8192, bitmapHeader(4096, 8192));
        runlength = folder.filePath("runlength.bmp");
        testsupport::makeSparseFile(runlength.toStdString(), 64, testsupport::runLengthBitmap(5378, 2816));
        jpeg = folder.filePath("jpeg128.jpg");
        testsupport::makeSparseFile(jpeg.toStdString(), 128'000'000, smallJpeg());
    }
    QTemporaryDir folder;
    QString bitmap, runlength, jpeg;
};

const Files& files() {
    static const Files instance;
    return instance;
}

// state.range(0): 0 a picture of any use, 1 a search template.
void readAs(benchmark::State& state, const QString& path) {
    const screen::PictureLimit limit = state.range(0) == 1 ? kTemplateLimit : screen::PictureLimit{};
    bool loaded = false;
    for (auto _ : state) {
        const auto picture = screen::loadPictureFile(path, limit);
        loaded = picture.has_value();
        benchmark::DoNotOptimize(loaded);
    }
    state.SetLabel(loaded ? "decoded" : "refused");
}

void BM_Bitmap96MiB(benchmark::State& state) { readAs(state, files().bitmap); }
void BM_RunLength5378x2816(benchmark::State& state) { readAs(state, files().runlength); }
void BM_Jpeg128MB(benchmark::State& state) { readAs(state, files().jpeg); }

BENCHMARK(BM_Bitmap96MiB)->ArgName("template")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunLength5378x2816)->ArgName("template")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jpeg128MB)->ArgName("template")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
