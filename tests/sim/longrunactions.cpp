/*
 * Registers named text commands that drive a TRune form: each ActionEntry pairs a usage string and
 * two argument counts with a lambda that gets the form through ActionContext. The helpers in the
 * anonymous namespace build entries from pointers to TRune members, so one helper serves every
 * checkbox, slider, line edit or no-argument handler. registerLongRunActions adds commands that
 * run the form's handlers, and registerLongRunSettings adds commands that set its widgets. Both
 * registries add the same autosellcolour and autosellmessage entries.
 */
#include "sim/longrunactions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <stdexcept>

#include "engine/runeunit.h"
#include "sim/actions.h"

namespace sim {

namespace {

// Calls a no-argument TRune member function on the context's form through the pointer-to-member,
// ignoring Args.
ActionEntry button(const std::string& usage, void (TRune::*handler)()) {
    return {usage, 0, 0, [handler](ActionContext& c, const Args&) { (c.rune.*handler)(); }};
}

// Takes exactly one argument, turns it into a bool with toBool and sets the checkbox that the
// member pointer selects on the context's form.
ActionEntry checkbox(const std::string& name, QCheckBox* TRune::*box) {
    return {name + " on|off", 1, 1, [box](ActionContext& c, const Args& a) { (c.rune.*box)->setChecked(toBool(a[0])); }};
}

// Takes one argument, converts it with toInt and puts it on the chosen slider.
ActionEntry slider(const std::string& name, QSlider* TRune::*member) {
    return {name + " N", 1, 1, [member](ActionContext& c, const Args& a) { (c.rune.*member)->setValue(toInt(a[0])); }};
}

ActionEntry text(const std::string& name, QLineEdit* TRune::*field) {
    return {name + " TEXT", 1, 1,
            [field](ActionContext& c, const Args& a) { (c.rune.*field)->setText(QString::fromStdString(a[0])); }};
}

// Selects a ColourTree node by its position in QTreeWidgetItemIterator order. The selection is
// cleared first, so a bad index leaves no node selected rather than the previous one.
ActionEntry autosellcolour() {
    return {"autosellcolour INDEX", 1, 1, [](ActionContext& c, const Args& a) {
                const int wanted = toInt(a[0]);
                QTreeWidget* tree = c.rune.ColourTree;
                tree->setCurrentItem(nullptr);
                int index = 0;
                for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++index)
                    if (index == wanted) tree->setCurrentItem(*it);
                // After the loop, index holds the node count: with 3 nodes, INDEX 3 selects
                // nothing and throws here.
                if (wanted >= index) throw std::invalid_argument("no colour node " + a[0]);
            }};
}

// Joins the arguments with newlines into Edit1, so ("Hi", "bye") gives "Hi\nbye" and no arguments
// empty it.
ActionEntry autosellmessage() {
    return {"autosellmessage LINE...", 0, 20, [](ActionContext& c, const Args& a) {
                QStringList lines;
                for (const std::string& line : a) lines << QString::fromStdString(line);
                c.rune.Edit1->setPlainText(lines.join('\n'));
            }};
}

}  // namespace

void registerLongRunActions(ActionRegistry& r) {
    r.add("autosellcolour", autosellcolour());
    r.add("autosellmessage", autosellmessage());
    // After the click, this reports whatever the instruct2 label shows.
    r.add("autosell", {"autosell", 0, 0, [](ActionContext& c, const Args&) {
                           c.rune.AutoSellButtonClick();
                           c.note("AutoSell status: " + c.rune.instruct2->text().toStdString());
                       }});
    r.add("saythanks", button("saythanks", &TRune::Button2Click));
    r.add("advert", button("advert", &TRune::Button10Click));
    r.add("customrecord", button("customrecord", &TRune::BitBtn1Click));
    r.add("customplay", button("customplay", &TRune::BitBtn2Click));
    r.add("customclear", button("customclear", &TRune::autocustomclearClick));
    // The row is made current first because autocustomdeleteClick acts on the list's current row.
    r.add("customdelete", {"customdelete ROW", 1, 1, [](ActionContext& c, const Args& a) {
                               c.rune.customlist->setCurrentRow(toInt(a[0]));
                               c.rune.autocustomdeleteClick();
                           }});
    r.add("customlist", {"customlist", 0, 0, [](ActionContext& c, const Args&) {
                             std::string listed = "custom steps:";
                             for (int i = 0; i < c.rune.customlist->count(); ++i)
                                 listed += " [" + c.rune.customlist->item(i)->text().toStdString() + "]";
                             c.note(listed);
                         }});
    r.add("minutetimertrain", button("minutetimertrain", &TRune::dominutetimertrain));
    r.add("relogon", {"relogon", 0, 0, [](ActionContext& c, const Args&) {
                          // As a task step calls it: the loop timer ticks no more meanwhile.
                          c.rune.Timer1.setInterval(0);
                          const bool result = c.rune.autologonscript();
                          // A true result from autologonscript is reported as having been logged
                          // off.
                          c.note(std::string("ReLogon check: ") + (result ? "was logged off" : "logged on"));
                      }});
}

// Here "relogon" names the Autologbox checkbox, whereas the action registry uses the same name to
// run the log-on script.
void registerLongRunSettings(ActionRegistry& r) {
    r.add("relogon", checkbox("relogon", &TRune::Autologbox));
    r.add("member", checkbox("member", &TRune::membercheck));
    r.add("minutetimer", checkbox("minutetimer", &TRune::minutetimercheck));
    r.add("autorotate", checkbox("autorotate", &TRune::autorotatecheck));
    r.add("woodautorotate", checkbox("woodautorotate", &TRune::woodautorotate));
    r.add("username", text("username", &TRune::Usernamebox));
    r.add("password", text("password", &TRune::Passwordbox));
    r.add("relogontrackbar", slider("relogontrackbar", &TRune::relogontrackbar));
    r.add("minutetrackbar", slider("minutetrackbar", &TRune::Minutetimertrackbar));
    r.add("autoselldelay", slider("autoselldelay", &TRune::autoselldelay));
    // Any value other than free or pay throws. pay checks payserver and free checks freeserver.
    r.add("relogonserver", {"relogonserver free|pay", 1, 1, [](ActionContext& c, const Args& a) {
                                if (a[0] != "free" && a[0] != "pay") throw std::invalid_argument("free or pay: " + a[0]);
                                (a[0] == "pay" ? c.rune.payserver : c.rune.freeserver)->setChecked(true);
                            }});
    r.add("mode", {"mode N", 1, 1, [](ActionContext& c, const Args& a) {
                       // Blocks ChoiceBox's signals until the lambda returns, so the index change
                       // alone triggers nothing. ChoiceBoxChange then runs exactly once.
                       const QSignalBlocker quiet(c.rune.ChoiceBox);
                       c.rune.ChoiceBox->setCurrentIndex(toInt(a[0]));
                       c.rune.ChoiceBoxChange();
                   }});
    r.add("autosellcolour", autosellcolour());
    r.add("autosellmessage", autosellmessage());
    r.add("superclick", {"superclick on|off", 1, 1, [](ActionContext& c, const Args& a) {
                             // Clicks only when the box differs from the wanted state, so asking
                             // for the current state leaves it unchanged.
                             if (c.rune.SuperclickMode1->isChecked() != toBool(a[0])) c.rune.SuperclickMode1Click();
                         }});
}

}  // namespace sim
