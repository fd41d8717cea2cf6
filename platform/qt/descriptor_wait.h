// Waiting on a descriptor inside Qt's event loop. Free of Qt headers, so that
// backends whose own headers clash with Qt's (Xlib) can use it.
#pragma once

#include <functional>

namespace platform {

// Idles until done() holds or ms milliseconds have passed, calling readable()
// whenever the descriptor has data to read. Qt's events are handled meanwhile
// when an application object exists; without one only the descriptor is watched.
void idleOnDescriptor(int fd, int ms, const std::function<bool()>& done, const std::function<void()>& readable);

}  // namespace platform
