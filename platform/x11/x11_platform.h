// The X11 backend: XShm capture, XTest input, XInput2 key latching, the
// window tree; Qt's clock and dialogs.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

// Null when no display can be opened.
std::unique_ptr<Platform> makeX11Platform(const char* display = nullptr);

// Whether a connection to the display (nullptr: $DISPLAY) can be opened now.
bool x11DisplayReachable(const char* display = nullptr);

}  // namespace platform
