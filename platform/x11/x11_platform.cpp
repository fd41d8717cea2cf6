#include "platform/x11/x11_platform.h"

namespace platform {
std::unique_ptr<Platform> makeX11Platform(const char*) { return nullptr; }
}  // namespace platform
