// The scripted user: the person at the desk, who clicks where the program
// asks, holds the secondary button to stop a task, taps F12 and F11, swaps
// the mouse buttons. Acts through the virtual desktop's user hands, so its
// events are the user's own (not synthetic) in the event log and the trace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_desktop.h"

namespace sim {

// One thing the user does:
//   click P | rightclick P | move P            (P: see the point resolver)
//   hold primary|secondary|KEY | release primary|secondary|KEY
//   tap KEY                                    (KEY: F11, F12, Enter, a, ...)
//   type TEXT                                  (one tap per character)
//   swap | unswap                              (exchange the mouse buttons)
//   close                                      (closes the program's main window)
//   focus grindolet|game                       (gives the keyboard to the program's
//                                               main window or to the game)
//   press autosell|advert|saythanks            (presses that button of the main
//                                               window, which then has the keyboard)
struct UserAction {
    std::string verb;
    std::vector<std::string> args;
};

// Turns a point word of the scenario into a screen point (empty: unknown).
using PointResolver = std::function<std::optional<platform::Point>(const std::string&)>;

platform::KeyCode parseKey(const std::string& word);

class User {
public:
    User(platform::VirtualDesktop& desktop, PointResolver resolve);

    // At a virtual time.
    void at(std::int64_t t_ms, UserAction action);
    // When the status line shows exactly this text (or a log line appears),
    // after delay_ms; at most `times` times (-1: every time).
    void whenStatus(std::string text, UserAction action, int delay_ms = 300, int times = 1);
    void whenLog(std::string text, UserAction action, int delay_ms = 300, int times = 1);
    // Answers the message box whose text contains `text` with a button
    // ("Ok", "Yes", ...) or an input box with a text.
    void whenDialog(std::string text, platform::DialogButton button, std::string input = {});

    // Schedules the timed actions; call once, before the run.
    void arm();
    void onStatus(const std::string& text);
    void onLog(const std::string& text);
    void onDialog(const platform::DialogRecord& record);

    // Does it now; false (with a reason) when the action makes no sense.
    bool perform(const UserAction& action, std::string* error = nullptr);
    // Checks an action without doing it.
    bool valid(const UserAction& action, std::string* error = nullptr) const;

    // What "close" does: the main window's close, as the window manager sends it.
    void setCloser(std::function<void()> closer) { closer_ = std::move(closer); }
    // What "start" does: a press of the main window's Start button.
    void setStarter(std::function<void()> starter) { starter_ = std::move(starter); }
    // What "press BUTTON" does (a queue form's Start!: craftstart, smithstart;
    // the chat buttons: autosell, advert, saythanks) and "choose N" (the mode
    // list's item N picked); false: no such button.
    void setPresser(std::function<bool(const std::string& verb, const std::string& arg)> presser) {
        presser_ = std::move(presser);
    }
    // What "focus grindolet|game" does.
    void setFocuser(std::function<void(bool)> focuser) { focuser_ = std::move(focuser); }

    int clickHold_ms = 100;  // how long a click holds the button
    int clickAfterMove_ms = 50;
    int keyGap_ms = 40;

private:
    struct Reaction {
        std::string text;
        UserAction action;
        int delay_ms = 0;
        int times = 1;
    };
    struct Answer {
        std::string text;
        platform::DialogButton button = platform::DialogButton::Ok;
        std::string input;
    };
    platform::MouseButton physical(const std::string& logical) const;
    void react(std::vector<Reaction>& list, const std::string& text);

    platform::VirtualDesktop& desktop_;
    PointResolver resolve_;
    std::function<void()> closer_;
    std::function<void()> starter_;
    std::function<bool(const std::string&, const std::string&)> presser_;
    std::function<void(bool)> focuser_;
    std::vector<std::pair<std::int64_t, UserAction>> timed_;
    std::vector<Reaction> onStatus_;
    std::vector<Reaction> onLog_;
    std::vector<Answer> answers_;
};

}  // namespace sim
