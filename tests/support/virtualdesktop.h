// A fresh virtual desktop installed as the platform, for tests that drive it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"

namespace testsupport {

// What a test's run may do beyond what it asked for before the desktop's
// watch fails it with platform::RunDidNotEnd (see RunWatch): a task whose
// stop is lost would otherwise run on until the test runner's time-out, and
// a wait that ignores the application's end would spin without end, as would
// a loop that asks only the buttons and the clock (which then stands still).
// A blocking call the test makes itself, outside runUntil, is held to the
// time the test last ran the clock to. A program that ends handles its
// messages a few times after the close at most.
inline constexpr platform::RunWatch kTestWatch{
    .pastAsked_ms = 60000,
    .roundsAfterEnding = 100000,
    .asksWhileStill = 1000000,
};

// The platform owns the desktop; the pointer stays valid until the next install.
inline platform::VirtualDesktop* installVirtualDesktop() {
    auto desk = std::make_unique<platform::VirtualDesktop>();
    platform::VirtualDesktop* installed = desk.get();
    installed->watch(kTestWatch);
    platform::install(std::move(desk));
    return installed;
}

}  // namespace testsupport
