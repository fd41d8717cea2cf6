#include "platform/x11/x11_platform.h"

#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/x11_windows.h"

namespace platform {

namespace {

// Screen, input and windows on a connection of our own, independent of Qt's;
// the fallback pixel reader on a second one. Time and dialogs are Qt's.
class X11Platform final : public Platform {
public:
    X11Platform(std::unique_ptr<x11::Connection> main, std::unique_ptr<x11::Connection> alternate,
                std::unique_ptr<x11::ReleaseLine> line)
        : main_(std::move(main)),
          alternate_(std::move(alternate)),
          line_(std::move(line)),
          screen_(*main_, alternate_.get()),
          input_(*main_),
          windows_(*main_) {}

    Screen& screen() override { return screen_; }
    Input& input() override { return input_; }
    Windows& windows() override { return windows_; }
    Clock& clock() override { return clock_; }
    Dialogs& dialogs() override { return dialogs_; }
    std::string name() const override { return "x11"; }
    void letGoFromAnyThread(const HeldInput& held) override {
        // Written on the line opened for it, the releases reach a server that
        // answers nothing now as soon as it runs again; a new connection
        // could not even be opened then.
        if (line_ && line_->letGo(held)) return;
        x11::letGoOnOwnConnection(main_->name(), held);
    }

private:
    std::unique_ptr<x11::Connection> main_;
    std::unique_ptr<x11::Connection> alternate_;
    std::unique_ptr<x11::ReleaseLine> line_;
    x11::X11Screen screen_;
    x11::X11Input input_;
    x11::X11Windows windows_;
    QtClock clock_;
    QtDialogs dialogs_;
};

}  // namespace

bool x11DisplayReachable(const char* display) { return x11::Connection::open(display) != nullptr; }

std::unique_ptr<Platform> makeX11Platform(const char* display) {
    auto main = x11::Connection::open(display);
    if (!main) return nullptr;
    // The fallback reader holds its own connection for as long as it lives;
    // without one it reads through the main connection.
    auto alternate = x11::Connection::open(main->name().c_str());
    auto line = x11::ReleaseLine::open(main->name());
    return std::make_unique<X11Platform>(std::move(main), std::move(alternate), std::move(line));
}

}  // namespace platform
