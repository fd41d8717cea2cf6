// Key strings: a short text that says which keys to type into the window that
// has the keyboard focus.
//
//   plain characters   typed as themselves ("abc", "A" gets its Shift)
//   ~                  Enter
//   {NAME}, {NAME n}   a named key (ENTER, TAB, LEFT, F5, ...), n times
//   {c}, {c n}         the character c itself, n times: {{} {}} {~} {+} {^} {%} {(} {)}
//   +  ^  %            Shift, Control, Alt held over the next key, or over a
//                      group in parentheses: "+(abc)"
//
// Names are compared without regard to case. A malformed string (an unknown
// name, an open brace or parenthesis, a sign with nothing after it) types nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

class Input;

struct KeyStroke {
    KeyCode key = 0;
    bool down = false;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The presses and releases a key string stands for, in order; nothing when
// the string is malformed (error, when given, says why).
std::optional<std::vector<KeyStroke>> parseKeyString(std::string_view keys, std::string* error = nullptr);

// Every character of a text (UTF-8) as a press and release of its own: no
// character has a meaning of its own.
std::vector<KeyStroke> literalKeyStrokes(std::string_view text);

// Asked before every key press while typing: true stops the typing there, and
// the keys still held down are let go.
using TypingStop = std::function<bool()>;

// Types a key string into the focused window; false (and nothing typed) when it is malformed.
bool sendKeyString(Input& input, std::string_view keys, const TypingStop& stop = {});

// Types a text literally. A secret text (a password) is marked as such for
// the backends that record what is typed, so that they show it masked.
void typeText(Input& input, std::string_view text, bool secret = false, const TypingStop& stop = {});

}  // namespace platform
