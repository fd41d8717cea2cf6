/*
 * Registers scenario entries that drive the task engine's main window through its own controls and
 * through shared globals. Actions pick a mode, press buttons, show the window or note the game
 * origin. Settings write the delay and rock-count controls, or swap global hooks for lambdas fixed
 * at registration time. The hooks are links.usebankrun and one step per mode in
 * standins.modesteps. Each entry gives a usage string, a minimum and maximum argument count, and a
 * handler taking the context and arguments.
 */
#include "taskactions.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "engine/runeunit.h"
#include "sim/actions.h"

namespace road {

using sim::ActionContext;
using sim::Args;

void registerTaskActions(sim::ActionRegistry& r) {
    r.add("start", {"start MODE", 1, 1, [](ActionContext& c, const Args& a) {
                        // With the box's signals blocked, setCurrentIndex raises no change signal,
                        // so ChoiceBoxChange runs exactly once, from the explicit call below,
                        // before Mark is pressed.
                        const QSignalBlocker quiet(c.rune.ChoiceBox);
                        c.rune.ChoiceBox->setCurrentIndex(sim::toInt(a[0]));
                        c.rune.ChoiceBoxChange();
                        c.rune.MarkbuttonClick();
                    }});
    r.add("position", {"position", 0, 0, [](ActionContext& c, const Args&) { c.rune.positionbuttonClick(&c.rune); }});
    r.add("show", {"show", 0, 0, [](ActionContext& c, const Args&) { c.rune.show(); }});
    r.add("origin", {"origin", 0, 0, [](ActionContext& c, const Args&) {
                         // gamex and gamey are globals, so this reports whatever origin the engine
                         // currently holds.
                         c.note("game origin " + std::to_string(gamex) + "," + std::to_string(gamey));
                     }});
}

void registerTaskSettings(sim::ActionRegistry& r) {
    r.add("delay", {"delay POSITION", 1, 1, [](ActionContext& c, const Args& a) { c.rune.delay->setValue(sim::toInt(a[0])); }});
    r.add("numofrocks", {"numofrocks N", 1, 1,
                         [](ActionContext& c, const Args& a) { c.rune.numofrocks->setValue(sim::toInt(a[0])); }});
    r.add("usebankrun", {"usebankrun on|off", 1, 1, [](ActionContext&, const Args& a) {
                             const bool on = sim::toBool(a[0]);
                             // The argument is read once and captured by value, so the hook keeps
                             // returning this answer until the setting is given again.
                             links.usebankrun = [on] { return on; };
                         }});
    r.add("stepclicks", {"stepclicks MODE [WAIT_MS]", 1, 2, [](ActionContext& c, const Args& a) {
                             // The stored step outlives this handler, so it keeps a pointer to the
                             // window, and the window must stay alive while the step can run.
                             TRune* rune = &c.rune;
                             const int wait_ms = a.size() > 1 ? sim::toInt(a[1]) : 0;
                             // at() throws std::out_of_range for a MODE beyond the mode step
                             // table; a missing WAIT_MS means no wait.
                             standins.modesteps.at(static_cast<std::size_t>(sim::toInt(a[0]))) = [rune, wait_ms] {
                                 if (wait_ms > 0) rune->waitms(wait_ms);
                                 // A negative currenttarget is clamped to the first target, and
                                 // targets.at still throws if there are no targets.
                                 const TTarget& t = targets.at(static_cast<std::size_t>(std::max(currenttarget, 0)));
                                 rune->mouseclick(t.X, t.Y);
                                 return StepEnd::Done;
                             };
                         }});
}

}  // namespace road
