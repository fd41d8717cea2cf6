// A FIFO for tests of code that must never wait on one: a call that opens it
// blocks until the other end is opened, so returnsWithoutWaiting opens the
// other end itself after a grace period, letting a faulty call return and fail
// its test instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace testfifo {

inline bool make(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs call on another thread; true when it returned within the grace period
// without anybody opening the FIFO's other end.
template <typename Call>
bool returnsWithoutWaiting(const std::string& fifo, Call call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Open both ends without blocking so the stuck call sees end of file or a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    done.wait();
    if (reader >= 0) ::close(reader);
    return false;
}

}  // namespace testfifo
