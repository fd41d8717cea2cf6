// The trace of a simulated run: one line per event, in plain text, each with
// its virtual time in milliseconds right-aligned in six columns:
//
//        200 move 612,380          a synthetic cursor move (screen coordinates)
//        300 left down             a synthetic button press (physical button)
//        400 key down a            a synthetic key ("Enter", "F12", "Space", ...)
//        500 user right down       the scripted user's own hands
//        400 log [9:00] Mining     a new line of the activity log
//        401 log~ [9:00] Double checking..   the last log line grew
//        400 status Click on the rock        the status line shows a new text
//        600 dialog title Grindolet      a dialog's title, then the dialog itself:
//        600 dialog message Finished mining! a message box (lines joined by " / ")
//        600 window button Start         the Start button's new caption
//        600 window caption Grindolet running for 0:00:05   the main window's new caption
//        600 sound 1800 ms               a sound played to its end, with the length it has
//                                          ("..., in the background" when not waited for)
//        700 game gives tin        what the simulated game did (when asked for)
//        800 note ...              what the scenario runner reports itself
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/virtual/virtual_desktop.h"

class TRune;

namespace sim {

std::string keyName(platform::KeyCode key);
// How long a wave plays, in milliseconds (0 for anything that is no wave we can read).
std::int64_t waveLength_ms(const std::vector<std::uint8_t>& wave);

class Trace : public QObject {
public:
    // Which kinds of line to keep: "input", "user", "log", "status", "dialog", "window", "sound", "game", "note".
    static std::set<std::string> defaultKinds() {
        return {"input", "user", "log", "status", "dialog", "window", "sound", "note"};
    }
    static const std::set<std::string>& knownKinds();

    explicit Trace(platform::VirtualDesktop& desktop, std::set<std::string> kinds = defaultKinds());
    ~Trace() override;

    // Watches the main window's activity log, status line, Start button and caption.
    void attach(TRune& rune);
    void detach();

    void onInput(const platform::InputEvent& event);
    void onDialog(const platform::DialogRecord& record);
    void onSound(const platform::VirtualDesktop::SoundRecord& record, const std::vector<std::uint8_t>& wave);
    // Looks at the Start button's caption now (also done at every other event).
    void pollButton();
    void onGame(const std::string& text);
    void note(const std::string& text);
    // What the scripted user did that is no input event ("close").
    void onUser(const std::string& text);
    // Looks at the status line now (also done at every other event).
    void pollStatus();

    // Called with every new status text and every new log line, after it is traced.
    void setStatusListener(std::function<void(const std::string&)> fn) { statusListener_ = std::move(fn); }
    void setLogListener(std::function<void(const std::string&)> fn) { logListener_ = std::move(fn); }

    struct Line {
        std::int64_t time_ms = 0;
        std::string kind;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    // The whole trace as text, one line per event, each ending in "\n".
    std::string text() const;
    static std::string format(const Line& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(const std::string& kind, const std::string& text);
    void logChanged();

    platform::VirtualDesktop& desktop_;
    std::set<std::string> kinds_;
    std::vector<Line> lines_;
    TRune* rune_ = nullptr;
    QString lastStatus_;
    int logBlocksSeen_ = 0;
    QString lastLogText_;
    QMetaObject::Connection logConnection_;
    QMetaObject::Connection captionConnection_;
    QString lastButton_;
    std::function<void(const std::string&)> statusListener_;
    std::function<void(const std::string&)> logListener_;
    bool polling_ = false;
};

}  // namespace sim
