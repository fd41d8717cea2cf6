// Files far larger than any real one, made sparse so that they cost no disk
// space, and a count of the bytes this process has read, to show that a
// reader refused such a file without reading it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <fstream>
#include <string>

namespace testsupport {

inline constexpr long long kOneGiB = 1024LL * 1024 * 1024;

// A file of size bytes at path that starts with head; the rest reads as zeros.
inline bool makeSparseFile(const std::string& path, long long size, const QByteArray& head = {}) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = head.isEmpty() || ::write(fd, head.constData(), static_cast<std::size_t>(head.size())) == head.size();
    ok = ::ftruncate(fd, size) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// The bytes this process has read from files, pipes and sockets so far
// (the kernel's "rchar"); -1 when the kernel does not tell.
inline long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

}  // namespace testsupport
