// Synchronous downloads of one address into one file. The transfer runs on a
// worker thread of its own (libcurl) while the calling thread keeps handling
// its window messages, so timers, buttons and repaints stay alive, and a
// handler that runs meanwhile may start another download.
//
// A download either succeeds completely or leaves a file of that name as it
// was before (none, or the older copy): an error status (400 and above), a body shorter than its announced
// length, a stalled or overlong transfer, a body above the size limit, a
// redirect loop or a redirect to anything but http or https all fail. The body
// is written to a temporary file beside the target and renamed into place only
// when it is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace download {

// Receives (total size, bytes read so far) on the calling thread while the
// transfer runs; total is -1 while the size is unknown. The last call reports
// the whole body.
using ProgressHandler = std::function<void(std::int64_t total, std::int64_t received)>;

enum class Mode {
    Binary,  // the reply must announce its length
    Text,    // a reply without a length is accepted
};

// Limits that apply to every download. Tests lower them; the defaults suit
// the small files the program fetches and the companion's maps.
struct Limits {
    int connect_timeout_ms = 15000;
    int stall_timeout_ms = 30000;   // no byte arrived for this long
    int total_timeout_ms = 600000;  // the whole transfer
    std::int64_t max_bytes = 64LL * 1024 * 1024;
    int max_redirects = 5;
};
Limits& limits();

// Why the last download on this thread failed ("" after a success); for logs.
const std::string& lastError();

// How much of a download has arrived, in whole percent rounded to the
// nearest, halves to the even neighbour (as progress bars show it).
int percentDone(std::int64_t total, std::int64_t received);

// Downloads address into fileName. True when the whole body is in the file.
// Without a running Qt application the caller simply waits for the worker.
bool fetch(const std::string& address, const std::string& fileName, Mode mode,
           const ProgressHandler& onProgress = {});

}  // namespace download
