#include "platform/dataprotection.h"

#include "platform/paths.h"
#include "platform/safefile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

std::string& keyFileOverride() {
    static std::string path;
    return path;
}

bool readAll(int fd, unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct KeyRead {
    std::optional<Key> key;
    KeyFault fault = KeyFault::None;
    int error = 0;
};

// The user's key as its file holds it. Never blocks (a FIFO there is refused
// like any other non-regular file) and never trusts a file others may read.
KeyRead readKey(const std::string& path) {
    KeyRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.error = errno;
        read.fault = errno == ENOENT ? KeyFault::Missing : errno == ELOOP ? KeyFault::NotAFile : KeyFault::Unreadable;
        return read;
    }
    struct stat info {};
    Key key{};
    if (::fstat(fd, &info) != 0) {
        read.error = errno;
        read.fault = KeyFault::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        read.fault = KeyFault::NotAFile;
    } else if (info.st_uid != ::geteuid()) {
        read.fault = KeyFault::NotOwner;
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        read.fault = KeyFault::OpenToOthers;
    } else if (info.st_size != static_cast<off_t>(key.size())) {
        read.fault = KeyFault::WrongSize;
    } else if (!readAll(fd, key.data(), key.size())) {
        read.error = errno;
        read.fault = KeyFault::Unreadable;
    } else {
        read.key = key;
    }
    ::close(fd);
    return read;
}

// The user's key. Only sealing may make it, and only where no file is: a key
// file that is there but cannot be used is left alone, so that putting it
// right brings back everything sealed with it.
std::optional<Key> userKey(bool makeWhenMissing) {
    if (sodium_init() < 0) return std::nullopt;
    const std::string path = protectionKeyFile();
    KeyRead read = readKey(path);
    if (read.key || read.fault != KeyFault::Missing || !makeWhenMissing) return read.key;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // First use: only this user may ever read the new file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another copy of the program made it first: use that one.
        return errno == EEXIST ? readKey(path).key : std::nullopt;
    }
    Key key{};
    randombytes_buf(key.data(), key.size());
    const bool written = writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

}  // namespace

std::string protectionKeyFile() {
    if (!keyFileOverride().empty()) return keyFileOverride();
    return userDataFile("protection.key");
}

void setProtectionKeyFile(const std::string& path) { keyFileOverride() = path; }

KeyFault protectionKeyFault(int* error) {
    const KeyRead read = readKey(protectionKeyFile());
    if (error != nullptr) *error = read.error;
    return read.fault;
}

std::string keyFaultText(KeyFault fault, int error) {
    switch (fault) {
        case KeyFault::None: return "can be used";
        case KeyFault::Missing: return "is missing";
        case KeyFault::NotAFile: return "is not a regular file";
        case KeyFault::WrongSize: return "is damaged (a key file holds exactly 32 bytes)";
        case KeyFault::OpenToOthers: return "can be read by other users, so it is not trusted";
        case KeyFault::NotOwner: return "belongs to another user";
        case KeyFault::Unreadable: return "cannot be read (" + std::string(std::strerror(error)) + ")";
    }
    return {};
}

std::optional<std::vector<unsigned char>> protectText(const std::string& text) {
    const auto key = userKey(true);
    if (!key) return std::nullopt;
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(text.data()), text.size(), nonce, key->data());
    return sealed;
}

std::optional<std::string> unprotectText(const std::vector<unsigned char>& sealed) {
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const auto key = userKey(false);
    if (!key) return std::nullopt;
    const std::size_t cipherSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::string text(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES, cipherSize, sealed.data(),
                                   key->data()) != 0)
        return std::nullopt;
    return text;
}

}  // namespace platform
