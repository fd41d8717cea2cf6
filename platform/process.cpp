#include "platform/process.h"

#include "platform/paths.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

bool runsAsSuperuser() { return geteuid() == 0; }

namespace {
std::string exeOf(const std::string& pid) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + pid + "/exe", error);
    return error ? std::string() : target.string();
}
}  // namespace

std::int64_t currentProcessId() { return static_cast<std::int64_t>(::getpid()); }

bool isThisProgram(std::int64_t pid) {
    if (pid <= 0) return false;
    const std::string other = exeOf(std::to_string(pid));
    return !other.empty() && other == executablePath();
}

bool endProcess(std::int64_t pid, int wait_ms) {
    if (pid <= 0 || pid == currentProcessId()) return false;
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // Gone once /proc no longer lists it or it is only a zombie left for its parent.
    for (;;) {
        std::error_code error;
        if (!std::filesystem::exists("/proc/" + std::to_string(pid) + "/exe", error)) return true;
        if (exeOf(std::to_string(pid)).empty()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace platform
