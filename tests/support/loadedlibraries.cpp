#include "support/loadedlibraries.h"

#include <fstream>

namespace testsupport {

bool libraryMapped(const std::string& name, long long pid) {
    std::ifstream maps(pid == 0 ? std::string("/proc/self/maps") : "/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The path is the last field; anonymous mappings have none.
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(name, path) != std::string::npos) return true;
    }
    return false;
}

}  // namespace testsupport
