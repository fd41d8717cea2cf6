// What a download costs beyond the bytes themselves: the worker thread, the
// caller's message handling and the progress reports, over the loopback
// server; and the site-address list parser on a list of many groups.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "services/routines.h"
#include "support/httpserver.h"

namespace {

// The server and the temporary folder are set up once, outside the timed loop; each iteration
// downloads the same body of range(0) bytes of 'x' to the same target path.
void BM_DownloadToFile(benchmark::State& state) {
    testsupport::HttpServer server;
    QTemporaryDir folder;
    const auto bytes = static_cast<std::size_t>(state.range(0));
    server.serve("/file", std::string(bytes, 'x'));
    const std::string target = folder.filePath("file.bin").toStdString();
    std::int64_t reports = 0;
    for (auto _ : state) {
        // The progress callback only counts its calls and ignores both of its arguments.
        const bool ok = DownloadToFile(server.url("/file"), target, [&](std::int64_t, std::int64_t) { ++reports; });
        if (!ok) state.SkipWithError(download::lastError().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    // kAvgIterations divides the total by the iteration count, so the counter shows reports per
    // download: 60 reports over 20 iterations shows 3.
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}
// Bodies of 1 KiB, 1 MiB and 16 MiB. Wall-clock time is used because the download's work runs on a
// worker thread, which the calling thread's CPU time would not count.
BENCHMARK(BM_DownloadToFile)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseSiteAddressFile(benchmark::State& state) {
    // The list is the header, two lines, kSiteAddressCount addresses, then a group count and, for
    // each group, its name, the count 10 and ten lines, all ending in CRLF. With range(0) = 10
    // that adds 120 lines after the count.
    std::string text = std::string(kSiteListHeader) + "\r\nbase\r\ndata\r\n";
    for (int i = 0; i < kSiteAddressCount; ++i) text += "http://site.example/" + std::to_string(i) + "\r\n";
    const int groups = static_cast<int>(state.range(0));
    text += std::to_string(groups) + "\r\n";
    for (int g = 0; g < groups; ++g) {
        text += "group" + std::to_string(g) + "\r\n10\r\n";
        for (int l = 0; l < 10; ++l) text += "line " + std::to_string(l) + "\r\n";
    }
    for (auto _ : state) benchmark::DoNotOptimize(parseSiteAddressFile(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSiteAddressFile)->Arg(10)->Arg(1000);

}  // namespace
