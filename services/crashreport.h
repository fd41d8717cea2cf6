// The crash reporter: every exception that nothing else handles ends up here.
// It writes "bugreport.txt" beside the program and asks the user whether to
// mail the report, show it, continue, restart or close.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <QApplication>
#include <memory>

#include "platform/platform.h"

class QTimer;

namespace crashreport {

inline constexpr const char* kErrorHeadline = "An error occurred in the application.";
inline constexpr const char* kFrozenHeadline = "The application seems to be frozen.";
// The argument of ours that starts the reporter for a frozen run: FLAG PID
// HELD, HELD naming what the frozen run held down (see heldArgument).
inline constexpr const char* kFrozenArgument = "--report-frozen";
// How long the message loop may stand still before the run counts as frozen.
inline constexpr int kFreezeLimit_ms = 60000;
inline constexpr const char* kMailSubject = "Automated Grindolet Bug Report";
inline constexpr const char* kReportFile = "bugreport.txt";
// Where reports go unless the user's settings name another address.
inline constexpr const char* kMailToKey = "CrashReport/MailTo";
inline constexpr const char* kDefaultMailTo = "bugreport@grindolet.invalid";

enum class Choice { MailReport, ShowReport, Continue, Restart, Close };

// What the dialog needs to show and decide.
struct Incident {
    std::string headline;
    std::string report;       // the full text written to the report file
    std::string reportPath;   // where it was written ("" when it could not be)
    bool canContinue = true;  // false once the run time is terminating
};

// The user's side of the reporter; replaced in tests.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual Choice ask(const Incident& incident) = 0;
    virtual void showReport(const Incident& incident) = 0;
};

// Our own dialog with the five choices, used on real desktops.
class DialogPrompt final : public Prompt {
public:
    Choice ask(const Incident& incident) override;
    void showReport(const Incident& incident) override;
};

// Text of the exception in flight: its type and, for std::exception, what().
std::string describe(std::exception_ptr error);

// The report: headline, time, program, where it happened and what was thrown.
std::string buildReport(const std::string& headline, const std::string& what, const std::string& where);

// The configured recipient (settings, with the default above).
std::string mailAddress();

// A mailto: link with subject and body, percent-encoded; the body is cut to a
// length that mail programs accept, pointing at the report file for the rest.
std::string mailtoLink(const std::string& address, const std::string& body, const std::string& reportPath);

// Handles one unhandled exception: writes the report file, asks the user and
// acts on the answer. Returns only when the user chose to continue.
void handle(std::exception_ptr error, const std::string& where, bool canContinue = true);

// Installs the terminate handler, so that exceptions escaping everything else
// reach the reporter too.
void install();

// What the main thread handles now, kept by the application object for the
// freeze report: set on entering an event handler, put back on leaving it.
class HandlingNote {
public:
    HandlingNote(QObject* receiver, QEvent* event);
    ~HandlingNote();
    HandlingNote(const HandlingNote&) = delete;
    HandlingNote& operator=(const HandlingNote&) = delete;

private:
    const char* previousClass_ = nullptr;
    int previousEvent_ = 0;
};
// The main thread's state as far as the notes tell, in words.
std::string mainThreadState();

// Tells a frozen run from a busy one. The message loop beats while it runs;
// the engine beats while it works without handling messages (a search that
// probes point after point). The run counts as frozen once neither beat came
// for the limit. Times are milliseconds on any one monotonic scale.
class FreezeWatch {
public:
    // loopBeat_ms: how often the running loop beats at least; a beat may be
    // that late, so the loop counts as still only that long after its last.
    FreezeWatch(std::int64_t limit_ms, std::int64_t loopBeat_ms, std::int64_t now_ms);

    // The message loop ran at now_ms. Safe from any thread.
    void loopRan(std::int64_t now_ms);
    // Looks at both beats at now_ms: true once per freeze, when the run has
    // stood still for the limit; it then waits for the run to move again.
    bool look(std::int64_t now_ms);
    // How long the run had stood still at the last look.
    std::int64_t stillFor_ms() const { return stillFor_ms_; }
    // When the next look is due: one loop beat away at most, and no freeze
    // can be reached before it.
    std::int64_t nextLook_ms() const { return nextLook_ms_; }

private:
    const std::int64_t limit_ms_;
    const std::int64_t loopBeat_ms_;
    std::atomic<std::int64_t> loopRan_ms_;
    std::uint64_t progress_ = 0;       // the engine's beats at the last look
    std::int64_t progressSeen_ms_ = 0;  // the look that saw them move last
    std::int64_t reportedStill_ms_ = -1;
    std::int64_t stillFor_ms_ = 0;
    std::int64_t nextLook_ms_ = 0;
};

// Watches the message loop of the thread that creates it (the main thread) and
// the engine's progress: a slow timer there beats while the loop runs; a thread
// of its own sleeps until a freeze could be due, and writes the report and
// starts the reporter run when the run stood still for limit_ms.
class FreezeWatchdog {
public:
    explicit FreezeWatchdog(int limit_ms = kFreezeLimit_ms);
    ~FreezeWatchdog();
    FreezeWatchdog(const FreezeWatchdog&) = delete;
    FreezeWatchdog& operator=(const FreezeWatchdog&) = delete;

private:
    void watch();

    FreezeWatch freeze_;
    std::unique_ptr<QTimer> beat_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// Writes the freeze report (the run stood still for stillFor_ms) and starts
// the reporter run for this process.
void reportFrozen(std::int64_t stillFor_ms);

// The reporter run for a frozen run of this program (started with
// kFrozenArgument): shows the dialog with kFrozenHeadline and the report
// beside the program; Restart and Close end the frozen process first, when it
// is a run of this same program, and then let go of what it held down (the
// desktop keeps a synthetic press after the process that sent it has gone).
// Returns the exit code.
int showFrozenReport(std::int64_t frozenPid, const platform::HeldInput& held = {});
// The frozen run's id when the arguments ask for the reporter run, else 0.
std::int64_t frozenRunArgument(int argc, const char* const* argv);
// What the frozen run held, as heldArgument wrote it; nothing when the
// arguments do not say.
platform::HeldInput frozenRunHeld(int argc, const char* const* argv);
// The buttons (L, R, M) and key codes held, comma-separated; "-" for nothing.
std::string heldArgument(const platform::HeldInput& held);

// ---- for tests ----
// nullptr restores the default prompt (our dialog; the virtual desktop's
// recorded message box under the virtual platform).
void setPrompt(Prompt* prompt);
// Called for Restart (true) and Close (false); the default starts the program
// anew for a restart and then ends this process at once.
void setEnder(std::function<void(bool restart)> ender);
// Called by the watchdog with this run's id and what it holds down once the
// report is written; the default starts this program with kFrozenArgument,
// the id and heldArgument.
void setReporterStarter(std::function<void(std::int64_t pid, const platform::HeldInput& held)> starter);
// Called by the reporter run to end the frozen run; the default checks that it
// is this program and ends it.
void setFrozenEnder(std::function<void(std::int64_t pid)> ender);

}  // namespace crashreport

// The application object: catches exceptions that leave an event handler and
// hands them to the crash reporter, and ends the run when the main window closes.
class GrindoletApplication : public QApplication {
    Q_OBJECT
public:
    GrindoletApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
