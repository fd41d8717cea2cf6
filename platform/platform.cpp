#include "platform/platform.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/virtual/virtual_desktop.h"

#ifdef GRINDOLET_HAVE_X11
#include "platform/x11/x11_platform.h"
#endif

namespace platform {

namespace {
std::unique_ptr<Platform>& slot() {
    static std::unique_ptr<Platform> instance;
    return instance;
}
}  // namespace

Platform& current() {
    if (!slot()) install(makeDefault());
    return *slot();
}

void install(std::unique_ptr<Platform> platform) { slot() = std::move(platform); }

bool installed() { return slot() != nullptr; }

std::unique_ptr<Platform> makeDefault() {
    const char* choice = std::getenv("GRINDOLET_PLATFORM");
    const std::string name = choice != nullptr ? choice : "";
    if (name == "virtual") return std::make_unique<VirtualDesktop>();
#ifdef GRINDOLET_HAVE_X11
    if (auto x11 = makeX11Platform()) return x11;
    throw std::runtime_error("Cannot open the X display (is DISPLAY set?)");
#else
    return std::make_unique<VirtualDesktop>();
#endif
}

}  // namespace platform
