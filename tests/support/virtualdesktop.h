// A fresh virtual desktop installed as the platform, for tests that drive it.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"

namespace testsupport {

// The platform owns the desktop; the pointer stays valid until the next install.
inline platform::VirtualDesktop* installVirtualDesktop() {
    auto desk = std::make_unique<platform::VirtualDesktop>();
    platform::VirtualDesktop* installed = desk.get();
    platform::install(std::move(desk));
    return installed;
}

}  // namespace testsupport
