#include "platform/keystrings.h"

#include <cctype>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr int kMaxRepeat = 9999;

struct NamedKey {
    const char* name;
    KeyCode key;
};

// The names a brace may hold (upper case); F1..F24 are read separately.
constexpr NamedKey kNamedKeys[] = {
    {"ENTER", key::Enter},       {"TAB", key::Tab},          {"ESC", key::Escape},      {"ESCAPE", key::Escape},
    {"BACKSPACE", key::Backspace}, {"BS", key::Backspace},   {"BKSP", key::Backspace},  {"DELETE", key::Delete},
    {"DEL", key::Delete},        {"INSERT", key::Insert},    {"INS", key::Insert},      {"LEFT", key::Left},
    {"RIGHT", key::Right},       {"UP", key::Up},            {"DOWN", key::Down},       {"HOME", key::Home},
    {"END", key::End},           {"PGUP", key::PageUp},      {"PGDN", key::PageDown},   {"SPACE", ' '},
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<KeyCode> namedKey(std::string_view name) {
    const std::string wanted = upper(name);
    for (const NamedKey& k : kNamedKeys)
        if (wanted == k.name) return k.key;
    if (wanted.size() >= 2 && wanted.size() <= 3 && wanted[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < wanted.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(wanted[i]))) return std::nullopt;
            n = n * 10 + (wanted[i] - '0');
        }
        if (n >= 1 && n <= 24 && wanted[1] != '0') return key::F(n);
    }
    return std::nullopt;
}

// One UTF-8 character from text at pos (advanced past it); invalid bytes are skipped.
std::optional<KeyCode> nextCodePoint(std::string_view text, std::size_t& pos) {
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        int extra = 0;
        KeyCode cp = 0;
        if (lead < 0x80) {
            ++pos;
            return lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            ++pos;
            continue;
        }
        if (pos + extra >= text.size()) {  // cut off at the end
            pos = text.size();
            return std::nullopt;
        }
        bool good = true;
        for (int i = 1; i <= extra; ++i) {
            const auto b = static_cast<unsigned char>(text[pos + i]);
            if ((b & 0xC0) != 0x80) good = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        pos += good ? extra + 1 : 1;
        if (good) return cp;
    }
    return std::nullopt;
}

void press(std::vector<KeyStroke>& out, KeyCode k) {
    out.push_back({k, true});
    out.push_back({k, false});
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<std::vector<KeyStroke>> run(std::string* error) {
        std::vector<KeyStroke> out;
        if (!sequence(out, false)) {
            if (error != nullptr) *error = error_;
            return std::nullopt;
        }
        return out;
    }

private:
    bool fail(const std::string& why) {
        error_ = why + " at " + std::to_string(pos_);
        return false;
    }

    // Items until the end (or a closing parenthesis when inGroup).
    bool sequence(std::vector<KeyStroke>& out, bool inGroup) {
        while (pos_ < text_.size()) {
            if (text_[pos_] == ')') {
                if (!inGroup) return fail("a closing parenthesis without its opening one");
                return true;
            }
            if (!item(out)) return false;
        }
        return inGroup ? fail("a group without its closing parenthesis") : true;
    }

    bool item(std::vector<KeyStroke>& out) {
        const char c = text_[pos_];
        if (c == '+' || c == '^' || c == '%') {
            ++pos_;
            const KeyCode modifier = c == '+' ? key::Shift : c == '^' ? key::Control : key::Alt;
            if (pos_ >= text_.size() || text_[pos_] == ')') return fail("a sign with no key after it");
            out.push_back({modifier, true});
            if (!item(out)) return false;
            out.push_back({modifier, false});
            return true;
        }
        if (c == '(') {
            ++pos_;
            if (!sequence(out, true)) return false;
            ++pos_;  // the closing parenthesis
            return true;
        }
        if (c == '~') {
            ++pos_;
            press(out, key::Enter);
            return true;
        }
        if (c == '{') return braces(out);
        if (c == '}') return fail("a closing brace without its opening one");
        if (const auto cp = nextCodePoint(text_, pos_)) press(out, *cp);
        return true;
    }

    bool braces(std::vector<KeyStroke>& out) {
        const std::size_t start = pos_ + 1;
        if (start >= text_.size()) return fail("a brace without its closing one");
        // "{}}" is the closing brace itself: a "}" straight after the opening
        // brace belongs to the name.
        const std::size_t close = text_.find('}', text_[start] == '}' ? start + 1 : start);
        if (close == std::string_view::npos || close == start) return fail("a brace without its closing one");
        std::string_view inside = text_.substr(start, close - start);
        pos_ = close + 1;

        int count = 1;
        // A count follows the name after a space: "{left 2}", "{  3}" (three spaces).
        const std::size_t space = inside.size() > 1 ? inside.rfind(' ') : std::string_view::npos;
        if (space != std::string_view::npos) {
            const std::string_view number = inside.substr(space + 1);
            if (number.empty() || number.size() > 4) return fail("a bad repeat count");
            count = 0;
            for (char d : number) {
                if (!std::isdigit(static_cast<unsigned char>(d))) return fail("a bad repeat count");
                count = count * 10 + (d - '0');
            }
            if (count > kMaxRepeat) return fail("a repeat count too large");
            inside = space == 0 ? std::string_view(" ") : inside.substr(0, space);
        }

        KeyCode k = 0;
        std::size_t at = 0;
        const auto single = nextCodePoint(inside, at);
        if (single && at == inside.size()) {
            k = *single;  // one character, itself: {{} {+} {~} {a 3}
        } else if (const auto named = namedKey(inside)) {
            k = *named;
        } else {
            return fail("an unknown key name \"" + std::string(inside) + "\"");
        }
        for (int i = 0; i < count; ++i) press(out, k);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::optional<std::vector<KeyStroke>> parseKeyString(std::string_view keys, std::string* error) {
    return Parser(keys).run(error);
}

std::vector<KeyStroke> literalKeyStrokes(std::string_view text) {
    std::vector<KeyStroke> out;
    std::size_t pos = 0;
    while (pos < text.size())
        if (const auto cp = nextCodePoint(text, pos)) press(out, *cp);
    return out;
}

namespace {
// The one way keys go out: presses and releases in order, the stop asked
// before every press.
void send(Input& input, const std::vector<KeyStroke>& strokes, const TypingStop& stop) {
    std::vector<KeyCode> down;
    for (const KeyStroke& s : strokes) {
        if (s.down && stop && stop()) break;
        input.sendKey(s.key, s.down);
        if (s.down) down.push_back(s.key);
        else std::erase(down, s.key);
    }
    for (auto k = down.rbegin(); k != down.rend(); ++k) input.sendKey(*k, false);
}
}  // namespace

bool sendKeyString(Input& input, std::string_view keys, const TypingStop& stop) {
    const auto strokes = parseKeyString(keys);
    if (!strokes) return false;
    send(input, *strokes, stop);
    return true;
}

void typeText(Input& input, std::string_view text, bool secret, const TypingStop& stop) {
    if (secret) input.setSecretTyping(true);
    send(input, literalKeyStrokes(text), stop);
    if (secret) input.setSecretTyping(false);
}

}  // namespace platform
