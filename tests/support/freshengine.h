// The engine as the program starts it (state cleared, no links set) on a
// fresh virtual desktop, and the way back for the next test.
#pragma once

#include "engine/runeunit.h"
#include "support/virtualdesktop.h"

namespace testsupport {

inline platform::VirtualDesktop* installFreshEngine() {
    resetEngineState();
    links = EngineLinks{};
    return installVirtualDesktop();
}

inline void uninstallEngine() {
    links = EngineLinks{};
    platform::install(nullptr);
}

}  // namespace testsupport
