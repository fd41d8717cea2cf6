// Facts about the running process, and the processes of this program: who we
// are, whether a process is another run of this same program, and ending one.
#pragma once

#include <cstdint>

namespace platform {

// The process runs with the superuser's rights.
bool runsAsSuperuser();

std::int64_t currentProcessId();

// True when the process runs the same program file as this one.
bool isThisProgram(std::int64_t pid);

// Ends the process at once (it cannot be asked: it may be frozen) and waits
// up to wait_ms for it to be gone. True when it is gone.
bool endProcess(std::int64_t pid, int wait_ms);

}  // namespace platform
