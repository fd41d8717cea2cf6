// The machine's own identity, as the operating system keeps it.
#pragma once

#include <string>

namespace platform {

// The machine's identity text (the systemd/D-Bus machine id); empty when there
// is none. Callers never show or send it as it is.
std::string machineIdentity();

}  // namespace platform
