#include "platform/dataprotection.h"

#include "platform/safefile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <array>
#include <cerrno>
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
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The user's key: read from its file, or made and written there when the file
// does not exist yet. A file that others may read is not trusted.
std::optional<Key> userKey() {
    if (sodium_init() < 0) return std::nullopt;
    const std::string path = protectionKeyFile();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    Key key{};
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        const bool privateFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                                 (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
        const bool ok = privateFile && readAll(fd, key.data(), key.size());
        ::close(fd);
        if (!ok) return std::nullopt;
        return key;
    }
    if (errno != ENOENT) return std::nullopt;
    // First use: only this user may ever read the new file.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another copy of the program made it first: read that one.
        if (errno == EEXIST) return userKey();
        return std::nullopt;
    }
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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + "/.local/share";
    return (folder + "/Grindolet/protection.key").toStdString();
}

void setProtectionKeyFile(const std::string& path) { keyFileOverride() = path; }

std::optional<std::vector<unsigned char>> protectText(const std::string& text) {
    const auto key = userKey();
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
    const auto key = userKey();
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
