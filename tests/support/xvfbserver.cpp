/*
 * Starts an Xvfb child with posix_spawnp and learns the display it chose from a pipe: the child
 * writes its number on descriptor 3 and the constructor reads it. pid_ is -1 when the spawn
 * failed. name_ stays empty when no number arrived. The destructor and signal(SIGKILL) reap the
 * child with waitpid.
 */
#include "support/xvfbserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

XvfbServer::XvfbServer(const std::string& screen) {
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // -displayfd 3 in argv names this descriptor, so the pipe's write end has to become fd 3 in
    // the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string size = screen;
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-noreset"), const_cast<char*>("-screen"), const_cast<char*>("0"),
                    size.data(), const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so read sees end of file if the child dies
    // without writing.
    close(fds[1]);
    if (!started) pid_ = -1;
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    char c = 0;
    while (started && poll(&fd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    // SIGCONT comes first so that a server stopped with SIGSTOP can act on SIGTERM; waitpid then
    // blocks until it has exited.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void XvfbServer::signal(int number) {
    if (pid_ <= 0) return;
    kill(pid_, number);
    if (number == SIGKILL) {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace testsupport
