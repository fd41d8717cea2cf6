// Facts about the running process that the program's features depend on.
#pragma once

namespace platform {

// The process runs with the superuser's rights.
bool runsAsSuperuser();

}  // namespace platform
