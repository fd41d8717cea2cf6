// The version-stamp reader on arbitrary bytes (a downloaded program file is
// read through it): what it finds writes back as a stamp that reads the same,
// and bytes after a file with a stamp never change what is found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "services/routines.h"

namespace {

bool same(const std::optional<FileVersion>& a, const std::optional<FileVersion>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->major == b->major && a->minor == b->minor && a->release == b->release && a->build == b->build);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<FileVersion> found = parseVersionStamp(bytes);
    if (!found) return 0;
    std::string stamp = versionStampMarker() + std::to_string(found->major) + "." + std::to_string(found->minor) +
                        "." + std::to_string(found->release) + "." + std::to_string(found->build);
    stamp.push_back('\0');
    if (!same(parseVersionStamp(stamp), found)) std::abort();
    if (!same(parseVersionStamp(std::string(bytes) + stamp + versionStampMarker() + "9.9.9.9"), found)) std::abort();
    return 0;
}
