// A scenario: a scene of the simulated game, the program's settings, a
// scripted user, what the program does, and an end time, read from a small
// text file (format in the README, "Simulated game and scenarios"). A run
// installs a virtual desktop, draws the scene into it, runs the real engine
// at virtual speed and records the trace.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/virtual/virtual_desktop.h"
#include "sim/actions.h"
#include "sim/user.h"

class TRune;

namespace platform {
class VirtualDesktop;
}

class QPushButton;

namespace sim {

class Game;
class VirtualHost;
class Trace;
class User;

// A fault in a scenario file, with its line number in the message.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run that does not end: the program went on reading the screen or handling
// its messages long after the application began ending (a close or the end
// time), or over and over while the virtual clock stood still. The desktop's
// watch throws it out of ScenarioRun::run from inside the program's loop, so
// that a test fails instead of hanging.
using RunDidNotEnd = platform::RunDidNotEnd;

// Splits a line into words: spaces separate, "double quotes" keep spaces,
// a word starting with # begins a comment.
std::vector<std::string> splitWords(const std::string& line, int lineNumber);

class ScenarioRun {
public:
    // Reads the scenario and builds the scene; throws ScenarioError.
    // Installs a virtual desktop as the platform (until destruction).
    explicit ScenarioRun(const std::string& text);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    static std::unique_ptr<ScenarioRun> fromFile(const std::string& path);

    // Runs the program until the end time; returns the trace text.
    std::string run();

    platform::VirtualDesktop& desktop() { return *desktop_; }
    Game& game() { return *game_; }
    VirtualHost& host() { return *host_; }
    Trace& trace() { return *trace_; }
    User& user() { return *user_; }
    std::int64_t endTime() const { return end_ms_; }
    // Wall time of the last run from the end of its start-up (main window,
    // forms, settings) to its end, in seconds: what the benchmarks compare
    // with the virtual time.
    double runSeconds() const { return runSeconds_; }
    platform::Point origin() const { return origin_; }
    // A point word as a screen point (see ActionContext::point); throws ScenarioError.
    platform::Point point(const std::string& word) const;

private:
    struct Step {
        int line = 0;
        std::string name;  // an action, or "repeat"
        Args args;
        // repeat: count >= 0, or until "secondary" / a key
        int count = -1;
        std::string until;
        std::vector<Step> body;
    };
    struct Timed {
        int line = 0;
        std::int64_t t_ms = 0;
        Args words;
    };
    struct SettingLine {
        int line = 0;
        std::string name;
        Args args;
    };

    void parse(const std::string& text);
    void sceneStatement(const Args& w, int line);
    void objectStatement(const Args& w, int line);
    void userStatement(const Args& w, int line);
    void timedEvent(const Timed& t);
    void execute(const std::vector<Step>& steps, ActionContext& context);
    ActionContext context();

    platform::VirtualDesktop* desktop_ = nullptr;
    std::unique_ptr<Game> game_;
    std::unique_ptr<VirtualHost> host_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<User> user_;
    std::unique_ptr<TRune> rune_;
    // The main window's button the scripted user pressed last: it has the keyboard.
    QPushButton* focusedButton_ = nullptr;
    // The program's other permanent forms that the engine reads while a task runs.
    struct PermanentForms;
    std::unique_ptr<PermanentForms> forms_;

    platform::Point origin_{137, 91};
    std::string title_;
    std::int64_t end_ms_ = -1;
    std::set<std::string> traceKinds_;
    std::vector<Step> program_;
    std::vector<Timed> timeline_;
    std::vector<SettingLine> settings_;
    std::vector<std::pair<int, UserAction>> pendingChecks_;  // checked once every object exists
    std::vector<std::pair<int, std::string>> whereChecks_;   // objects' places, checked once the map is read
    bool ran_ = false;
    double runSeconds_ = 0.0;
};

}  // namespace sim
