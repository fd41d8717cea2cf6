// The key file and sealed-value reader on arbitrary bytes. The first byte
// chooses what stands at the key file's name (a file of the next bytes, with
// private or open permissions, nothing, a folder, a FIFO), the second how many
// bytes the key file gets; the rest is a stored log-on value. Opening never
// blocks, never makes or changes a key file, and a usable key seals and opens
// any text back to itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dataprotection.h"
#include "services/storedsettings.h"

namespace {

QTemporaryDir* folder = nullptr;

std::string keyFile() { return folder->filePath("protection.key").toStdString(); }

void placeKey(int kind, const std::uint8_t* key, std::size_t size) {
    std::error_code ignored;
    std::filesystem::remove_all(keyFile(), ignored);
    switch (kind) {
        case 0:
        case 1: {
            const int fd = ::open(keyFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, kind == 0 ? 0600 : 0644);
            if (fd < 0) std::abort();
            if (::write(fd, key, size) != static_cast<ssize_t>(size)) std::abort();
            ::fchmod(fd, kind == 0 ? 0600 : 0644);
            ::close(fd);
            break;
        }
        case 2: break;  // missing
        case 3: std::filesystem::create_directory(keyFile(), ignored); break;
        default: ::mkfifo(keyFile().c_str(), 0600); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new QTemporaryDir;
    platform::setProtectionKeyFile(keyFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int kind = data[0] % 5;
    const std::size_t keySize = std::min<std::size_t>(data[1] % 64, size - 2);
    placeKey(kind, data + 2, keySize);
    const std::uint8_t* rest = data + 2 + keySize;
    const std::size_t restSize = size - 2 - keySize;
    struct stat before {};
    const bool existed = ::lstat(keyFile().c_str(), &before) == 0;

    const QByteArray stored(reinterpret_cast<const char*>(rest), static_cast<qsizetype>(restSize));
    const platform::KeyFault fault = platform::protectionKeyFault();
    const auto opened = platform::unprotectText(std::vector<unsigned char>(stored.begin(), stored.end()));
    storedsettings::unscramblelogin(QVariant(stored));
    storedsettings::unscramblelogin(QVariant(QString::fromUtf8(stored)));
    if (opened && fault != platform::KeyFault::None) std::abort();

    // Opening left the key file's name exactly as it was.
    struct stat after {};
    const bool exists = ::lstat(keyFile().c_str(), &after) == 0;
    if (exists != existed) std::abort();
    if (exists && (after.st_ino != before.st_ino || after.st_mode != before.st_mode || after.st_size != before.st_size))
        std::abort();

    if (fault == platform::KeyFault::None) {
        const std::string text(reinterpret_cast<const char*>(rest), restSize);
        const auto sealed = platform::protectText(text);
        if (!sealed || platform::unprotectText(*sealed) != text) std::abort();
    }
    return 0;
}
