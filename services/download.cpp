/*
 * Downloads one address into a file through libcurl on a worker thread. fetch opens a uniquely
 * named ".part" file and fills a shared Transfer. When a Qt application exists, fetch runs a local
 * event loop, so the caller's thread gets progress and the finish notice as queued calls and sets
 * abort once the program is ending. runTransfer sets up libcurl with onBody, which writes and
 * enforces the size limit, and onTransferInfo, which handles cancelling, stalls and progress, and
 * then judges status and length. fetch then renames the part file into place or removes it, and
 * records the error text for this thread.
 */
#include "services/download.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/platform.h"

namespace download {

namespace {

// How often the caller's loop checks whether the program is ending; the worker notices the abort
// at its next transfer-info callback.
constexpr int kEndingPoll_ms = 100;

// Per thread, so a download that fails on one thread never overwrites the reason another thread
// reads.
thread_local std::string lastErrorText;

// What the worker and the waiting caller share. The worker writes the result
// fields before it sets finished; the caller reads them after joining.
struct Transfer {
    std::string address;
    std::string partName;
    Mode mode = Mode::Binary;
    Limits limits;

    std::atomic<bool> abort{false};
    // -1 until the server announces a size; these are atomic because the worker writes them while
    // the caller's loop reads them.
    std::atomic<std::int64_t> total{-1};
    std::atomic<std::int64_t> received{0};
    // Set by the worker when it posts a delivery and cleared by deliverProgress, so at most one
    // progress call waits in the event loop however fast the bytes come.
    std::atomic<bool> progressQueued{false};
    std::function<void()> postProgress;  // set before the worker starts
    std::function<void()> postFinished;

    std::FILE* file = nullptr;
    std::int64_t written = 0;
    // Starts at setup time, so a server that never sends a byte still counts as stalled.
    std::chrono::steady_clock::time_point lastByte;
    bool ok = false;
    std::string error;
};

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning anything but the byte count makes libcurl end the transfer; t->error is set first so
// runTransfer keeps this reason rather than libcurl's. Example: max_bytes 100, 90 written, a chunk
// of 16 is refused before any of it is written.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->written + static_cast<std::int64_t>(bytes) > t->limits.max_bytes) {
        t->error = "the reply is larger than " + std::to_string(t->limits.max_bytes) + " bytes";
        return 0;  // ends the transfer with a write error
    }
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
        t->error = "the file could not be written";
        return 0;
    }
    t->written += static_cast<std::int64_t>(bytes);
    t->lastByte = std::chrono::steady_clock::now();
    return bytes;
}

// Any nonzero return aborts the transfer; the quiet time since the last body byte enforces
// stall_timeout_ms.
int onTransferInfo(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->abort.load()) {
        t->error = "the download was cancelled";
        return 1;
    }
    const auto quiet = std::chrono::steady_clock::now() - t->lastByte;
    if (quiet > std::chrono::milliseconds(t->limits.stall_timeout_ms)) {
        t->error = "no data arrived for " + std::to_string(t->limits.stall_timeout_ms) + " ms";
        return 1;
    }
    // libcurl reports 0 while the size is unknown; it becomes the -1 that ProgressHandler
    // promises.
    const std::int64_t newTotal = total > 0 ? static_cast<std::int64_t>(total) : -1;
    if (newTotal != t->total.load() || static_cast<std::int64_t>(now) != t->received.load()) {
        t->total = newTotal;
        t->received = static_cast<std::int64_t>(now);
        if (!t->progressQueued.exchange(true) && t->postProgress) t->postProgress();
    }
    return 0;
}

void runTransfer(Transfer& t) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        t.error = "the download could not be set up";
        return;
    }
    // libcurl writes its detailed message here during perform, so it must outlive
    // curl_easy_perform.
    char curlError[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    t.lastByte = std::chrono::steady_clock::now();
    curl_easy_setopt(curl, CURLOPT_URL, t.address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    // Timeouts on a worker thread must not use signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(t.limits.max_redirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connect_timeout_ms));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.total_timeout_ms));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.max_bytes));
    // Makes statuses of 400 and above fail curl_easy_perform; the status check below still catches
    // other non-2xx answers.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Grindolet");

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);

    // Order matters: a callback's own reason wins, then the status, then the length. Example:
    // announced 1000, written 800 gives "ended after 800 of 1000 bytes"; Text mode with no
    // announced length passes.
    if (result != CURLE_OK) {
        if (t.error.empty()) t.error = curlError[0] != '\0' ? curlError : curl_easy_strerror(result);
    } else if (status < 200 || status > 299) {
        t.error = "the server answered with status " + std::to_string(status);
    } else if (length < 0 && t.mode == Mode::Binary) {
        t.error = "the reply announced no length";
    } else if (length >= 0 && static_cast<std::int64_t>(length) != t.written) {
        t.error = "the reply ended after " + std::to_string(t.written) + " of " + std::to_string(length) + " bytes";
    } else {
        t.ok = true;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void removeQuietly(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}

}  // namespace

// One instance for the process; fetch copies it at the start, so changing it affects only later
// downloads.
Limits& limits() {
    static Limits instance;
    return instance;
}

const std::string& lastError() { return lastErrorText; }

bool fetch(const std::string& address, const std::string& fileName, Mode mode, const ProgressHandler& onProgress) {
    initialiseCurlOnce();
    // Each call gets its own suffix ("map.txt.part0", "map.txt.part1"), so a nested download of
    // the same file started from a handler never shares a part file.
    static std::atomic<unsigned> serial{0};
    if (platform::ending()) {
        // The program is ending: no new transfer starts.
        lastErrorText = "the download was cancelled";
        return false;
    }

    auto t = std::make_shared<Transfer>();
    t->address = address;
    t->partName = fileName + ".part" + std::to_string(serial++);
    t->mode = mode;
    t->limits = limits();
    t->file = std::fopen(t->partName.c_str(), "wb");
    if (t->file == nullptr) {
        lastErrorText = "the file " + t->partName + " could not be created";
        return false;
    }

    // -2 is never a real total (-1 or positive), so the first delivery always reaches onProgress.
    std::int64_t lastTotal = -2;
    std::int64_t lastReceived = -1;
    auto deliverProgress = [&] {
        t->progressQueued = false;
        const std::int64_t total = t->total.load();
        const std::int64_t received = t->received.load();
        if (!onProgress || (total == lastTotal && received == lastReceived)) return;
        lastTotal = total;
        lastReceived = received;
        onProgress(total, received);
    };

    if (QCoreApplication::instance() != nullptr) {
        // The caller's thread keeps handling messages until the worker is done.
        QEventLoop loop;
        bool finished = false;
        // The queued call runs deliverProgress on the loop's thread, the caller's, not on the
        // worker.
        t->postProgress = [&loop, &deliverProgress] {
            QMetaObject::invokeMethod(&loop, deliverProgress, Qt::QueuedConnection);
        };
        t->postFinished = [&loop, &finished] {
            QMetaObject::invokeMethod(
                &loop,
                [&loop, &finished] {
                    finished = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
        };
        QTimer endingPoll;
        QObject::connect(&endingPoll, &QTimer::timeout, [&t] {
            if (platform::ending()) t->abort = true;
        });
        endingPoll.start(kEndingPoll_ms);
        std::thread worker([t] {
            runTransfer(*t);
            t->postFinished();
        });
        while (!finished) loop.exec();
        worker.join();
    } else {
        // Without Qt, postProgress is empty and nothing polls for the end of the program.
        std::thread worker([t] { runTransfer(*t); });
        worker.join();
    }
    // Closing flushes the buffered body; the rename and the removal both come after it.
    std::fclose(t->file);
    t->file = nullptr;

    if (t->ok) {
        std::error_code renameError;
        std::filesystem::rename(t->partName, fileName, renameError);
        if (renameError) {
            t->ok = false;
            t->error = "the file " + fileName + " could not be written";
        }
    }
    if (!t->ok) {
        // A file of that name that was there before stays as it was: it may be
        // a map the user edited, and the caller knows the download failed.
        removeQuietly(t->partName);
        lastErrorText = t->error;
        return false;
    }
    lastErrorText.clear();
    // Guarantees a last call with the whole body, e.g. (written, written) even when the total was
    // -1, unless the last delivery already said exactly that.
    if (onProgress && (lastTotal != t->written || lastReceived != t->written)) onProgress(t->written, t->written);
    return true;
}

// std::nearbyint in the default rounding mode sends halves to the even neighbour: 1 of 8 is 12.5,
// giving 12; 3 of 8 is 37.5, giving 38.
int percentDone(std::int64_t total, std::int64_t received) {
    return static_cast<int>(std::nearbyint(static_cast<double>(received) / static_cast<double>(total) * 100.0));
}

}  // namespace download
