// Which shared libraries a process has mapped.
#pragma once

#include <string>

namespace testsupport {

// True when a file whose path contains name is mapped into the process with
// that id (this process for 0). False also when the process cannot be read.
bool libraryMapped(const std::string& name, long long pid = 0);

}  // namespace testsupport
