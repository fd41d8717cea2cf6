// The key-string parser: which presses and releases a string stands for.
#include <gtest/gtest.h>

#include "platform/keystrings.h"
#include "platform/virtual/virtual_desktop.h"

namespace {

using platform::KeyCode;
using platform::KeyStroke;
namespace key = platform::key;

// A compact picture of strokes: "a" for a tap, "+Shift" / "-Shift" for a
// press or release that is not part of a tap.
std::string picture(const std::vector<KeyStroke>& strokes) {
    // Keys with a name here print as that name, codes below 0x80 print as the character itself,
    // and any other code prints as "U+" plus its decimal value, so é (code 233) prints as "U+233".
    auto name = [](KeyCode k) -> std::string {
        switch (k) {
            case key::Enter: return "Enter";
            case key::Shift: return "Shift";
            case key::Control: return "Ctrl";
            case key::Alt: return "Alt";
            case key::Left: return "Left";
            case key::Right: return "Right";
            case key::Tab: return "Tab";
            case key::Backspace: return "Bksp";
            case key::F(5): return "F5";
            case key::F(12): return "F12";
            default: break;
        }
        if (k < 0x80) return std::string(1, static_cast<char>(k));
        return "U+" + std::to_string(k);
    };
    std::string out;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (!out.empty()) out += ' ';
        const KeyStroke& s = strokes[i];
        // A press followed directly by the release of the same key collapses into one tap name.
        // Any other stroke keeps its sign, so Shift down, a down, a up, Shift up prints as "+Shift
        // a -Shift".
        if (s.down && i + 1 < strokes.size() && strokes[i + 1] == KeyStroke{s.key, false}) {
            out += name(s.key);
            ++i;
        } else {
            out += (s.down ? "+" : "-") + name(s.key);
        }
    }
    return out;
}

// Each case pairs a key string with the picture its strokes must give.
struct Case {
    const char* keys;
    const char* strokes;
};

TEST(KeyStrings, WellFormedStringsGiveTheirStrokes) {
    // The separator and space taps run together: two space taps print as " " + ' ' + " ", which is
    // three characters, and "a b" prints as "a   b".
    const Case cases[] = {
        {"", ""},
        {"ab", "a b"},
        {"~", "Enter"},
        {"hi~", "h i Enter"},
        {"{ENTER}", "Enter"},
        {"{enter}", "Enter"},
        {"{left 2}", "Left Left"},
        {"{right}", "Right"},
        {"{RIGHT 1}", "Right"},
        {"{left 0}", ""},
        {"{tab}{bs}{F5}{f12}", "Tab Bksp F5 F12"},
        {"{{}", "{"},
        {"{}}", "}"},
        {"{~}", "~"},
        {"{+}{^}{%}", "+ ^ %"},
        {"{(}{)}", "( )"},
        {"{a 3}", "a a a"},
        {"{} 2}", "} }"},
        {"{ 2}", "   "},  // two spaces
        {"+a", "+Shift a -Shift"},
        {"^c", "+Ctrl c -Ctrl"},
        {"%{F5}", "+Alt F5 -Alt"},
        {"+(ab)c", "+Shift a b -Shift c"},
        {"^+x", "+Ctrl +Shift x -Shift -Ctrl"},
        {"+~", "+Shift Enter -Shift"},
        {"\xc3\xa9", "U+233"},  // é
        {"a b", "a   b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string error;
        const auto strokes = platform::parseKeyString(c.keys, &error);
        // ASSERT ends the whole test at the first string that fails to parse, so later cases are
        // skipped, and the parser's error text is printed.
        ASSERT_TRUE(strokes.has_value()) << error;
        EXPECT_EQ(picture(*strokes), c.strokes);
    }
}

TEST(KeyStrings, MalformedStringsTypeNothing) {
    // The strings cover unclosed or stray braces, an empty or unknown key name, a count that is
    // not a number, too large or negative, a modifier with nothing after it, and unbalanced
    // parentheses.
    for (const char* keys : {"{", "{left", "}", "{}", "{nokey}", "{left x}", "{left 99999}", "+", "a^", "(ab", "ab)",
                             "{left -1}"}) {
        SCOPED_TRACE(keys);
        std::string error;
        EXPECT_FALSE(platform::parseKeyString(keys, &error).has_value());
        EXPECT_FALSE(error.empty());
        // Each string gets its own desktop, so an empty event list shows that a rejected string
        // sent no keys at all, not even part of it.
        platform::VirtualDesktop desktop;
        EXPECT_FALSE(platform::sendKeyString(desktop, keys));
        EXPECT_TRUE(desktop.events().empty());
    }
}

TEST(KeyStrings, LiteralTextGivesEveryCharacterItsOwnTap) {
    // The literal form gives no special meaning to modifiers, braces, parentheses or ~.
    EXPECT_EQ(picture(platform::literalKeyStrokes("a~+{b}")), "a ~ + { b }");
    EXPECT_EQ(picture(platform::literalKeyStrokes("%^()")), "% ^ ( )");
    EXPECT_EQ(picture(platform::literalKeyStrokes("x\xc3\xa9")), "x U+233");
    // A character cut off at the end is dropped, the rest is kept.
    EXPECT_EQ(picture(platform::literalKeyStrokes("ok\xc3")), "o k");
}

TEST(KeyStrings, ASecretTextIsRecordedMasked) {
    platform::VirtualDesktop desktop;
    platform::typeText(desktop, "pw", true);
    platform::typeText(desktop, "u");
    // The two secret taps give four events and "u" gives two more.
    ASSERT_EQ(desktop.events().size(), 6u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(desktop.events()[i].secret);
        const std::string shown = platform::describe(desktop.events()[i]);
        EXPECT_EQ(shown.back(), '*') << shown;
    }
    EXPECT_EQ(desktop.events()[0].key, KeyCode{'p'});  // the key itself still goes out
    EXPECT_FALSE(desktop.events()[4].secret);
    // 117 is the code of 'u'.
    EXPECT_EQ(platform::describe(desktop.events()[4]), "0 key down 117");
}

}  // namespace
