// Facts about the running process, and the processes of this program: who we
// are, whether a process is another run of this same program, and ending one.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The process runs with the superuser's rights.
bool runsAsSuperuser();

std::int64_t currentProcessId();

// True when the process runs the same program file as this one.
bool isThisProgram(std::int64_t pid);

// Ends the process at once (it cannot be asked: it may be frozen) and waits
// up to wait_ms for it to be gone. True when it is gone.
bool endProcess(std::int64_t pid, int wait_ms);

// From now on the signals that ask the program to end (SIGTERM, SIGINT,
// SIGHUP) end nothing by themselves: the first calls onEnd(signal) from the
// message loop of the calling thread, as the user's close would be handled.
// A further one ends the process by that signal within about 2 s, also a run
// that no longer handles messages, whatever the X server does: it lets go of
// what the program holds (without waiting for a server that stands still),
// gives the close the first one began that time to save the settings, then
// removes the private settings copies; a save cut short is told on stderr.
// An exit() of Qt's because the display's connection broke lets go where the
// server still listens and ends the run with status 1, saying so on stderr; a
// signal during any other exit() ends it at once. Needs the application
// object.
void catchEndSignals(std::function<void(int signal)> onEnd);
// The signals do again what they did before catchEndSignals.
void releaseEndSignals();
// True once exit() has begun after catchEndSignals: what exit() destroys may
// already be gone, so nothing may open a window or lean on the platform.
bool exitBegun();

}  // namespace platform
