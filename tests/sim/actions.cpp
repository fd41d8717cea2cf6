/*
 * Actions and settings for the simulator are looked up by name in two registries, actions() and
 * settings(), each filled once on first use by a chain of register functions. Each entry holds a
 * usage line, the smallest and largest number of argument words, and a handler that receives the
 * ActionContext and those words. The standard actions drive the rune object's mouse, waiting and
 * key checks and write what they observe into the trace through note(), while the standard
 * settings write global variables. Words are parsed strictly by toInt, toBool and logicalButton,
 * which throw std::invalid_argument on anything they do not accept.
 */
#include "sim/actions.h"

#include <stdexcept>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "roadscenarios/taskactions.h"
#include "sim/longrunactions.h"
#include "sim/modeactions.h"
#include "sim/probesettings.h"
#include "sim/roadmapactions.h"
#include "sim/statactions.h"
#include "sim/trace.h"

namespace sim {

void ActionContext::note(const std::string& text) const { trace.note(text); }

// Returns a pointer to the stored entry, or null when no entry has that name.
const ActionEntry* ActionRegistry::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ActionRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

// The function-local static is built only once, on the first call, and C++ guarantees that this
// first initialisation runs only once even when several threads call at the same time.
ActionRegistry& ActionRegistry::actions() {
    static ActionRegistry registry = [] {
        ActionRegistry r;
        registerStandardActions(r);
        road::registerTaskActions(r);
        registerModeActions(r);
        registerLongRunActions(r);
        registerStatActions(r);
        registerRoadmapActions(r);
        return r;
    }();
    return registry;
}

ActionRegistry& ActionRegistry::settings() {
    static ActionRegistry registry = [] {
        ActionRegistry r;
        registerStandardSettings(r);
        road::registerTaskSettings(r);
        registerModeSettings(r);
        registerProbeSettings(r);
        registerLongRunSettings(r);
        registerStatSettings(r);
        return r;
    }();
    return registry;
}

// std::stoi skips leading whitespace and throws on a word without digits or out of int range;
// comparing the used length rejects trailing text, so "12x" (used 2 of 3) throws while " 5" gives
// 5.
int toInt(const std::string& word) {
    std::size_t used = 0;
    const int v = std::stoi(word, &used);
    if (used != word.size()) throw std::invalid_argument("not a whole number: " + word);
    return v;
}

// Only these exact lower-case words are accepted; "On" or "2" throws.
bool toBool(const std::string& word) {
    if (word == "on" || word == "yes" || word == "true" || word == "1") return true;
    if (word == "off" || word == "no" || word == "false" || word == "0") return false;
    throw std::invalid_argument("not on or off: " + word);
}

namespace {

int logicalButton(const std::string& word) {
    if (word == "primary") return kPrimary;
    if (word == "secondary") return kSecondary;
    if (word == "middle") return kMiddle;
    throw std::invalid_argument("not a button: " + word);
}

// Joins with single spaces, so {"a", "b"} gives "a b".
std::string joined(const Args& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

void registerStandardActions(ActionRegistry& r) {
    r.add("mouseclick", {"mouseclick POINT", 1, 1, [](ActionContext& c, const Args& a) {
                             const platform::Point p = c.point(a[0]);
                             c.rune.mouseclick(p.x, p.y);
                         }});
    r.add("movemouse", {"movemouse POINT", 1, 1, [](ActionContext& c, const Args& a) {
                            const platform::Point p = c.point(a[0]);
                            c.rune.movemouse(p.x, p.y);
                        }});
    r.add("rightclick", {"rightclick", 0, 0, [](ActionContext& c, const Args&) { c.rune.rightclick(); }});
    r.add("moverightclick", {"moverightclick POINT", 1, 1, [](ActionContext& c, const Args& a) {
                                 const platform::Point p = c.point(a[0]);
                                 c.rune.moverightclick(p.x, p.y);
                             }});
    r.add("waitms", {"waitms MS", 1, 1, [](ActionContext& c, const Args& a) { c.rune.waitms(toInt(a[0])); }});
    r.add("bsleep", {"bsleep MINUTES SECONDS", 2, 2,
                     [](ActionContext& c, const Args& a) { c.rune.BSleep(toInt(a[0]), toInt(a[1])); }});
    // The optional third word may only be "interruptible", and its presence is what passes true as
    // the third argument.
    r.add("waitseconds", {"waitseconds MINUTES SECONDS [interruptible]", 2, 3, [](ActionContext& c, const Args& a) {
                              if (a.size() == 3 && a[2] != "interruptible")
                                  throw std::invalid_argument("the third word can only be interruptible");
                              c.rune.waitseconds(toInt(a[0]), toInt(a[1]), a.size() == 3);
                          }});
    // The cursor position is read after waitclick returns, so the note records where the click
    // happened.
    r.add("waitclick", {"waitclick", 0, 0, [](ActionContext& c, const Args&) {
                            c.rune.waitclick();
                            const platform::Point p = platform::input().cursorPos();
                            c.note("waitclick at " + std::to_string(p.x) + "," + std::to_string(p.y));
                        }});
    r.add("buttonisdown", {"buttonisdown primary|secondary|middle", 1, 1, [](ActionContext& c, const Args& a) {
                               c.note("ButtonIsDown " + a[0] + " = " + yesNo(c.rune.ButtonIsDown(logicalButton(a[0]))));
                           }});
    r.add("pausekeypressed", {"pausekeypressed", 0, 0, [](ActionContext& c, const Args&) {
                                  c.note("pausekeypressed = " + yesNo(c.rune.pausekeypressed()));
                              }});
    r.add("unpausekeypressed", {"unpausekeypressed", 0, 0, [](ActionContext& c, const Args&) {
                                    c.note("unpausekeypressed = " + yesNo(c.rune.unpausekeypressed()));
                                }});
    r.add("readcolour", {"readcolour POINT", 1, 1, [](ActionContext& c, const Args& a) {
                             const platform::Point p = c.point(a[0]);
                             const TColor colour = c.rune.readcolour(p.x, p.y);
                             c.note("readcolour " + std::to_string(p.x) + "," + std::to_string(p.y) + " = " +
                                    std::to_string(platform::redOf(colour)) + "," +
                                    std::to_string(platform::greenOf(colour)) + "," +
                                    std::to_string(platform::blueOf(colour)));
                         }});
    // Between 1 and 99 words, rejoined into one line of text.
    r.add("log", {"log TEXT...", 1, 99, [](ActionContext& c, const Args& a) { c.rune.logadd(joined(a)); }});
    r.add("status", {"status TEXT...", 1, 99, [](ActionContext& c, const Args& a) { c.rune.setInstruct(joined(a)); }});
    r.add("note", {"note TEXT...", 1, 99, [](ActionContext& c, const Args& a) { c.note(joined(a)); }});
}

void registerStandardSettings(ActionRegistry& r) {
    // "locate" takes the point found for the game view from c.origin; anything else is parsed as a
    // point. Both are written to the globals gamex and gamey.
    r.add("gamexy", {"gamexy locate|POINT", 1, 1, [](ActionContext& c, const Args& a) {
                         const platform::Point p = a[0] == "locate" ? c.origin : c.point(a[0]);
                         gamex = p.x;
                         gamey = p.y;
                     }});
    r.add("diagmode", {"diagmode on|off", 1, 1, [](ActionContext&, const Args& a) { diagmode = toBool(a[0]); }});
    // The outer lambda holds r by reference and is used only while this function runs; each
    // handler keeps only the address of its global variable and writes the parsed number there.
    auto intSetting = [&r](const std::string& name, int* variable) {
        r.add(name, {name + " NUMBER", 1, 1, [variable](ActionContext&, const Args& a) { *variable = toInt(a[0]); }});
    };
    intSetting("relogonmins", &relogonmins);
    intSetting("relogonsecs", &relogonsecs);
    intSetting("minutemins", &minutemins);
    intSetting("minutesecs", &minutesecs);
    intSetting("clicksleft", &clicksleft);
}

}  // namespace sim
