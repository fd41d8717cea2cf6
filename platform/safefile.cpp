#include "platform/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

namespace {

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

FileKind fileKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

std::optional<FileIdentity> fileIdentity(const std::string& path, int* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (error != nullptr) *error = errno;
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string realFile(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string found = real;
    std::free(real);
    return found;
}

FileRead readRegular(const std::string& path, qint64 limit, Oversize oversize) {
    FileRead read;
    // Non-blocking open: opening a FIFO for reading would otherwise wait for
    // a writer. The kind is then checked on the descriptor itself, so the name
    // cannot be swapped between the check and the read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        read.error = errno;
        read.result = errno == ENOENT ? FileRead::Result::Missing : FileRead::Result::Failed;
        return read;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        read.error = errno;
        read.result = FileRead::Result::Failed;
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.result = FileRead::Result::NotRegular;
        return read;
    }
    read.size = info.st_size;
    // The size on disk first: a file far too large is refused without
    // reading a byte of it (a sparse file of any size costs nothing to make).
    if (oversize == Oversize::Refuse && read.size > limit) {
        read.result = FileRead::Result::TooLarge;
        return read;
    }
    char buffer[65536];
    // One byte past the limit tells a file that is too large from one that just fits.
    while (read.bytes.size() <= limit) {
        const qint64 wanted = std::min<qint64>(static_cast<qint64>(sizeof buffer), limit + 1 - read.bytes.size());
        const ssize_t got = ::read(fd.get(), buffer, static_cast<std::size_t>(wanted));
        if (got < 0) {
            if (errno == EINTR) continue;
            read.error = errno;
            read.result = FileRead::Result::Failed;
            read.bytes.clear();
            return read;
        }
        if (got == 0) break;
        read.bytes.append(buffer, static_cast<qsizetype>(got));
    }
    if (read.bytes.size() > limit) {
        // A file that grew while it was read.
        if (oversize == Oversize::Refuse) read.bytes.clear();
        else read.bytes.truncate(static_cast<qsizetype>(limit));
        read.size = std::max<qint64>(read.size, limit + 1);
        read.result = FileRead::Result::TooLarge;
        return read;
    }
    read.result = FileRead::Result::Read;
    return read;
}

std::string readFailure(FileRead::Result result, qint64 size, int error, qint64 limit, const std::string& largest) {
    switch (result) {
        case FileRead::Result::Read: return {};
        case FileRead::Result::Missing: return "The file does not exist.";
        case FileRead::Result::NotRegular: return "It is not a regular file.";
        case FileRead::Result::TooLarge:
            return "It is " + std::to_string(size) + " bytes long, more than any " + largest + " (" +
                   std::to_string(limit) + " bytes).";
        case FileRead::Result::Failed: break;
    }
    return std::string("It cannot be read: ") + std::strerror(error) + ".";
}

std::optional<QByteArray> readRegularFile(const std::string& path) {
    FileRead read = readRegular(path, std::numeric_limits<qsizetype>::max() - 1);
    if (read.result != FileRead::Result::Read) return std::nullopt;
    return std::move(read.bytes);
}

bool writeFileReplacing(const std::string& path, const QByteArray& bytes, int* error) {
    std::string temporary = folderOf(path) + "/.grindolet-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        if (error != nullptr) *error = errno;
        return false;
    }
    temporary = name.data();
    // mkstemp makes the file for its owner only; a written page or report is
    // as readable as any other file the user saves.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);
    const bool written = writeAll(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
                         ::fsync(fd.get()) == 0;
    int failure = written ? 0 : errno;
    const bool closed = ::close(fd.release()) == 0;
    if (failure == 0 && !closed) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        if (error != nullptr) *error = failure;
        return false;
    }
    return true;
}

namespace {

// A private copy of the regular file at from under the new name to, which must not exist yet.
int copyExclusive(const std::string& from, const std::string& to) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.get() < 0) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || !writeAll(out.get(), buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)))) {
            const int failure = errno;
            ::unlink(to.c_str());
            return failure;
        }
        if (got == 0) break;
    }
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        const int failure = errno;
        ::unlink(to.c_str());
        return failure;
    }
    return 0;
}

}  // namespace

std::optional<std::string> keepBeside(const std::string& path, const std::string& suffix, int* error) {
    constexpr int kNames = 100;
    int failure = EEXIST;
    for (int n = 0; n < kNames; ++n) {
        const std::string name = path + suffix + (n == 0 ? std::string() : "." + std::to_string(n));
        // A link to the file itself, also when path is a symbolic link to it.
        failure = ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        // No hard links on this file system: a copy does as well.
        if (failure == EPERM || failure == ENOTSUP || failure == EOPNOTSUPP || failure == EXDEV || failure == EMLINK)
            failure = copyExclusive(path, name);
        if (failure == 0) return name;
        if (failure != EEXIST) break;
    }
    if (error != nullptr) *error = failure;
    return std::nullopt;
}

bool makeRealFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        if (!S_ISLNK(info.st_mode) || ::unlink(path.c_str()) != 0) return false;
    }
    return ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace platform
