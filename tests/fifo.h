// A FIFO for tests of code that must never wait on one: a call that opens it
// blocks until the other end is opened, so returnsWithoutWaiting opens the
// other end itself after a grace period, letting a faulty call return and fail
// its test instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// For code that must run on the main thread (widgets): while a guard lives,
// a watcher opens the other ends of its FIFOs once the grace period is over,
// so a call stuck opening one returns; hung() then fails the test.
class Guard {
public:
    explicit Guard(std::vector<std::string> fifos) : fifos_(std::move(fifos)), watcher_([this] { watch(); }) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    bool hung() {
        std::lock_guard<std::mutex> lock(mutex_);
        return hung_;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (wake_.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout && !done_) {
                hung_ = true;
                for (const std::string& fifo : fifos_) {
                    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) ::close(writer);
                    if (reader >= 0) ::close(reader);
                }
            }
        }
    }

    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool hung_ = false;
    std::thread watcher_;
};

}  // namespace testfifo
