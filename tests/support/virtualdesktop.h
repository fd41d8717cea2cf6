// A fresh virtual desktop installed as the platform, for tests that drive it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"

namespace testsupport {

// A wait that goes on handling messages long after the application began
// ending (a prompt that never ends): thrown out of the wait, so that its test
// fails with this instead of hanging.
class WaitDidNotEnd : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A program that ends handles its messages a few times after the close at
// most; a wait that ignores the ending does so without end.
inline constexpr std::int64_t kMessageRoundsAfterEnding = 100000;

// The platform owns the desktop; the pointer stays valid until the next install.
inline platform::VirtualDesktop* installVirtualDesktop() {
    auto desk = std::make_unique<platform::VirtualDesktop>();
    platform::VirtualDesktop* installed = desk.get();
    struct Watch {
        std::int64_t rounds = 0;
        std::int64_t endingSince_ms = 0;
        bool thrown = false;
    };
    installed->setBeforeMessages([installed, watch = std::make_shared<Watch>()] {
        if (!installed->applicationEnding()) {
            watch->rounds = 0;
            return;
        }
        if (watch->rounds == 0) watch->endingSince_ms = installed->nowMs();
        if (++watch->rounds <= kMessageRoundsAfterEnding || watch->thrown) return;
        watch->thrown = true;  // once: the test's own end may handle messages again
        throw WaitDidNotEnd("a wait did not end: " + std::to_string(kMessageRoundsAfterEnding) +
                            " message rounds since the application began ending at " +
                            std::to_string(watch->endingSince_ms) + " ms");
    });
    platform::install(std::move(desk));
    return installed;
}

}  // namespace testsupport
