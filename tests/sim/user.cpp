/*
 * Plays the person at the desk against the virtual desktop. Each action is a verb with word
 * arguments: valid checks it, and perform carries it out through the desktop's user move, button
 * and key calls, with the later parts set as desktop alarms. Actions registered with at wait until
 * arm schedules them. Status and log reactions fire from onStatus and onLog, and dialog answers
 * are queued from onDialog. Close, start, focus, press and choose go to caller-set callbacks and
 * do nothing while none is set.
 */
#include "sim/user.h"

#include <cctype>

namespace sim {

// Returns 0 for any word it does not know, and valid treats 0 as "not a key".
platform::KeyCode parseKey(const std::string& word) {
    namespace k = platform::key;
    // A single character is its own byte value, so "a" gives 97 and "F" alone is the letter, not a
    // function key.
    if (word.size() == 1) return static_cast<unsigned char>(word[0]);
    // Words of up to three characters with a digit second: "F12" gives 12 and returns k::F(12),
    // while "F0" and "F25" fall through to the name table and end at 0.
    if ((word[0] == 'F' || word[0] == 'f') && word.size() <= 3 && std::isdigit(static_cast<unsigned char>(word[1]))) {
        const int n = std::stoi(word.substr(1));
        if (n >= 1 && n <= 24) return k::F(n);
    }
    // Names match case-sensitively; "Space" gives the same code as the one-character word " ".
    static const std::pair<const char*, platform::KeyCode> named[] = {
        {"Enter", k::Enter},   {"Tab", k::Tab},     {"Escape", k::Escape}, {"Backspace", k::Backspace},
        {"Delete", k::Delete}, {"Shift", k::Shift}, {"Control", k::Control}, {"Alt", k::Alt},
        {"Space", ' '},        {"Left", k::Left},   {"Right", k::Right},   {"Up", k::Up},
        {"Down", k::Down},     {"Home", k::Home},   {"End", k::End}};
    for (const auto& [name, code] : named)
        if (word == name) return code;
    return 0;
}

User::User(platform::VirtualDesktop& desktop, PointResolver resolve) : desktop_(desktop), resolve_(std::move(resolve)) {}

void User::at(std::int64_t t_ms, UserAction action) { timed_.emplace_back(t_ms, std::move(action)); }

void User::whenStatus(std::string text, UserAction action, int delay_ms, int times) {
    onStatus_.push_back({std::move(text), std::move(action), delay_ms, times});
}

void User::whenLog(std::string text, UserAction action, int delay_ms, int times) {
    onLog_.push_back({std::move(text), std::move(action), delay_ms, times});
}

void User::whenDialog(std::string text, platform::DialogButton button, std::string input) {
    answers_.push_back({std::move(text), button, std::move(input)});
}

// Each alarm holds its own copy of the action and a pointer to this, so the User must outlive the
// run.
void User::arm() {
    for (const auto& [t, action] : timed_) desktop_.atWorld(t, [this, a = action] { perform(a); });
}

// Every matching reaction in the list fires, not only the first, and the match is exact. A times
// of 2 fires twice and then stays at 0 and is skipped, while -1 never reaches 0 and so fires on
// every match.
void User::react(std::vector<Reaction>& list, const std::string& text) {
    for (Reaction& r : list) {
        if (r.times == 0 || r.text != text) continue;
        if (r.times > 0) --r.times;
        desktop_.setAlarm(r.delay_ms, [this, a = r.action] { perform(a); });
    }
}

void User::onStatus(const std::string& text) { react(onStatus_, text); }
void User::onLog(const std::string& text) {
    // Log lines carry a time stamp "[h:mm] " before their text.
    const auto close = text.find("] ");
    // "[9:01] Smelt Run - Starting" is matched as "Smelt Run - Starting"; a line without "] " is
    // matched whole.
    react(onLog_, close == std::string::npos ? text : text.substr(close + 2));
}

// The first registered answer whose text occurs anywhere in the dialog's text is queued; when none
// matches, nothing is queued.
void User::onDialog(const platform::DialogRecord& record) {
    for (const Answer& a : answers_) {
        if (record.text.find(a.text) == std::string::npos) continue;
        platform::VirtualDesktop::DialogAnswer answer;
        answer.button = a.button;
        answer.text = a.input;
        // Any button other than Cancel counts as accepting.
        answer.accept = a.button != platform::DialogButton::Cancel;
        desktop_.queueAnswer(answer);
        return;
    }
}

platform::MouseButton User::physical(const std::string& logical) const {
    const bool primary = logical != "secondary";
    // Anything but "secondary" counts as primary, and swapping flips the result: "secondary" with
    // swapped buttons gives false != true, so Left.
    return primary != desktop_.buttonsSwapped() ? platform::MouseButton::Left : platform::MouseButton::Right;
}

bool User::valid(const UserAction& a, std::string* error) const {
    // Always returns false, so `return ok || fail(...)` yields false and leaves the reason in
    // error when one was given.
    auto fail = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    const std::string& v = a.verb;
    if (v == "click" || v == "rightclick" || v == "move") {
        if (a.args.size() != 1) return fail(v + " wants one point");
        if (!resolve_(a.args[0])) return fail("unknown point " + a.args[0]);
        return true;
    }
    if (v == "hold" || v == "release") {
        if (a.args.size() != 1 ||
            (a.args[0] != "primary" && a.args[0] != "secondary" && a.args[0] != "middle" && parseKey(a.args[0]) == 0))
            return fail(v + " wants primary, secondary, middle or a key");
        return true;
    }
    if (v == "tap") {
        if (a.args.size() != 1 || parseKey(a.args[0]) == 0) return fail(v + " wants one key");
        return true;
    }
    // Any text is accepted, the empty one included.
    if (v == "type") return a.args.size() == 1 || fail("type wants one text");
    if (v == "swap" || v == "unswap" || v == "close" || v == "start") return a.args.empty() || fail(v + " takes nothing");
    if (v == "focus")
        return (a.args.size() == 1 && (a.args[0] == "grindolet" || a.args[0] == "game")) ||
               fail("focus wants grindolet or game");
    if (v == "press")
        return (a.args.size() == 1 && (a.args[0] == "autosell" || a.args[0] == "advert" || a.args[0] == "saythanks" ||
                                       a.args[0] == "craftstart" || a.args[0] == "smithstart" ||
                                       a.args[0] == "smithclear" || a.args[0] == "smithadd")) ||
               fail("press wants autosell, advert, saythanks, craftstart, smithstart, smithclear or smithadd");
    if (v == "choose") return a.args.size() == 1 || fail("choose wants a mode number");
    return fail("unknown user action " + v);
}

bool User::perform(const UserAction& a, std::string* error) {
    // Checking first is what lets the branches below read args[0] and dereference the resolved
    // point without further tests.
    if (!valid(a, error)) return false;
    const std::string& v = a.verb;
    if (v == "click" || v == "rightclick" || v == "move") {
        const platform::Point p = *resolve_(a.args[0]);
        desktop_.userMove(p.x, p.y);
        if (v == "move") return true;
        // The click lands later on the desktop clock: with the defaults the button goes down 50 ms
        // after the move and up 100 ms after that, while perform has already returned true.
        const platform::MouseButton b = physical(v == "click" ? "primary" : "secondary");
        desktop_.setAlarm(clickAfterMove_ms, [this, b] {
            desktop_.userButton(b, true);
            desktop_.setAlarm(clickHold_ms, [this, b] { desktop_.userButton(b, false); });
        });
    } else if (v == "hold" || v == "release") {
        if (a.args[0] == "primary" || a.args[0] == "secondary") desktop_.userButton(physical(a.args[0]), v == "hold");
        else if (a.args[0] == "middle") desktop_.userButton(platform::MouseButton::Middle, v == "hold");
        else desktop_.userKey(parseKey(a.args[0]), v == "hold");
    } else if (v == "tap") {
        const platform::KeyCode k = parseKey(a.args[0]);
        desktop_.userKey(k, true);
        desktop_.setAlarm(keyGap_ms, [this, k] { desktop_.userKey(k, false); });
    } else if (v == "type") {
        // Character i goes down at i * keyGap_ms and up half a gap later; with 40 ms, "ab" gives a
        // down 0, up 20, b down 40, up 60. Each character is sent as its byte value.
        int delay = 0;
        for (char c : a.args[0]) {
            const platform::KeyCode k = static_cast<unsigned char>(c);
            desktop_.setAlarm(delay, [this, k] { desktop_.userKey(k, true); });
            desktop_.setAlarm(delay + keyGap_ms / 2, [this, k] { desktop_.userKey(k, false); });
            delay += keyGap_ms;
        }
    } else if (v == "swap" || v == "unswap") {
        desktop_.setSwapped(v == "swap");
    } else if (v == "close") {
        if (closer_) closer_();
    } else if (v == "start") {
        if (starter_) starter_();
    } else if (v == "focus") {
        if (focuser_) focuser_(a.args[0] == "grindolet");
    } else if (v == "press" || v == "choose") {
        // Only press and choose can still fail after validation, when the presser returns false;
        // error is not touched then.
        if (presser_ && !presser_(v, a.args[0])) return false;
    }
    return true;
}

}  // namespace sim
