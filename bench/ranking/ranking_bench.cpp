// What the shared ranking costs as it grows: parsing the file and sorting a
// list of its rows; and one record appended over FTP and one mail over SMTP
// on loopback servers, the protocol round trips without the network.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "services/ftpappend.h"
#include "services/mailsend.h"
#include "services/statranking.h"
#include "support/ftpserver.h"
#include "support/smtpserver.h"

namespace {

// Each record is a number counting up from 1000, then kStatCount stat lines numbered from 1, then
// a name, all ending in CRLF. Each stat is (r*31 + i*7) % 99 + 1, so it always lies in 1..99:
// record 1, stat 1 gives 38 % 99 + 1 = 39.
std::string rankingFile(int records) {
    std::string text;
    for (int r = 0; r < records; ++r) {
        text += std::to_string(1000 + r) + "\r\n";
        for (int i = 1; i <= kStatCount; ++i) text += std::to_string((r * 31 + i * 7) % 99 + 1) + "\r\n";
        text += "player" + std::to_string(r) + "\r\n";
    }
    return text;
}

// The text is built once, so only parsing is timed. Bytes processed lets the 100-record and
// 10000-record runs be compared per byte.
void BM_ParseStatRanking(benchmark::State& state) {
    const std::string text = rankingFile(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parseStatRanking(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseStatRanking)->Arg(100)->Arg(10000);

// Each row is an empty string, then the name, then stats 1 through 10 as strings, built once from
// a parsed 1000-record file.
void BM_SortStatRows(benchmark::State& state) {
    std::vector<StatRow> rows;
    for (const TStatEntry& e : parseStatRanking(rankingFile(static_cast<int>(state.range(0))))) {
        StatRow row{"", e.Name};
        for (int i = 1; i <= 10; ++i) row.push_back(std::to_string(e.Stat[static_cast<std::size_t>(i)]));
        rows.push_back(std::move(row));
    }
    for (auto _ : state) {
        // Each iteration sorts a fresh copy, so every run starts from the file's order; the cost
        // of the copy is part of the measured time.
        std::vector<StatRow> copy = rows;
        // A row goes first when statsortproc, called with 3, returns a negative value. stable_sort
        // keeps rows that it ranks equal in their original order.
        std::stable_sort(copy.begin(), copy.end(),
                         [](const StatRow& a, const StatRow& b) { return statsortproc(a, b, 3) < 0; });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SortStatRows)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FtpAppendRecord(benchmark::State& state) {
    testsupport::FtpServer server{"ranker", "abcdefghijklmn"};
    QTemporaryDir folder;
    const std::string file = folder.filePath("stats.tmp").toStdString();
    std::ofstream(file, std::ios::binary) << rankingFile(1);
    const ftpappend::Account account{"127.0.0.1", server.port(), "ranker", "abcdefghijklmn"};
    for (auto _ : state) {
        std::string error;
        if (!ftpappend::appendFile(account, "stats.tmp", file, error)) state.SkipWithError(error.c_str());
    }
}
// Wall-clock time is used because most of each call waits on loopback round trips, which CPU time
// would not show.
BENCHMARK(BM_FtpAppendRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmtpSendMessage(benchmark::State& state) {
    testsupport::SmtpServer server;
    const mailsend::Message message{"ann@example.org", "news@example.org", "Subject", {"line 1", "line 2"}};
    for (auto _ : state) {
        std::string error;
        if (!mailsend::sendMessage("127.0.0.1", server.port(), message, error)) state.SkipWithError(error.c_str());
    }
}
// Wall-clock time, as for the FTP append: the SMTP exchange is mostly waiting on the loopback
// server.
BENCHMARK(BM_SmtpSendMessage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
