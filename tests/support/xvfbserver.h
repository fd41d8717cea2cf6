// An Xvfb of a test's own, on a display number it picks itself, for tests
// that need a screen of another kind or an X server they may stop or end.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class XvfbServer {
public:
    // screen as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit XvfbServer(const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    // ":N"; empty when the server did not start.
    const std::string& name() const { return name_; }
    // Sends the server a signal: SIGSTOP has it answer nothing, SIGKILL has it
    // vanish under its clients (it is then gone).
    void signal(int number);

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace testsupport
