/*
 * Registers scenario actions and settings that work the mode forms as a user would. The crafting
 * and smithing queues are filled by picking items and clicking the forms' buttons. Other entries
 * set the main form's sliders, checkboxes and radio buttons, the StayThere set-up and bank run
 * forms, and the settings form's alarm. Global form pointers are checked for null before use, and
 * a missing form or unknown word throws std::invalid_argument. The two numbers in each entry match
 * the least and most arguments its usage text allows.
 */
#include <QComboBox>
#include "sim/modeactions.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <sstream>
#include <stdexcept>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/bankrununit.h"
#include "runs/staythereunit.h"
#include "services/settingsunit.h"
#include "sim/actions.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Turns a missing global form into an error naming it, so a scenario fails with a message instead
// of a null dereference.
TAutoCraft& craftform() {
    if (AutoCraft == nullptr) throw std::invalid_argument("there is no crafting queue form");
    return *AutoCraft;
}

Tautosmithform& smithform() {
    if (autosmithform == nullptr) throw std::invalid_argument("there is no smithing queue form");
    return *autosmithform;
}

TStaytheresetup& staythereform() {
    if (Staytheresetup == nullptr) throw std::invalid_argument("there is no StayThere set-up form");
    return *Staytheresetup;
}

std::string pointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

// Reads the set-up form's current spin values, throwing like staythereform when the form does not
// exist.
int stayspacing() { return staythereform().spacing->value(); }
int stayrange() { return staythereform().staythererange->value(); }

void registerModeActions(ActionRegistry& r) {
    // The crafting queue as the user fills it: each item picked and added.
    const auto craftadd = [](const Args& a) {
        TAutoCraft& form = craftform();
        form.show();
        for (const std::string& item : a) {
            const auto found = form.craftlist->findItems(QString::fromStdString(item), Qt::MatchExactly);
            if (found.isEmpty()) throw std::invalid_argument("not a crafting item: " + item);
            form.craftlist->setCurrentItem(found.front());
            form.Button1->click();
        }
    };
    // Zero items is allowed here, so "craftqueue" alone just presses Start! on whatever the queue
    // already holds.
    r.add("craftqueue", {"craftqueue ITEM...", 0, 30, [craftadd](ActionContext&, const Args& a) {
                             // Filled, then Start! (which arms the loop).
                             craftadd(a);
                             craftform().Button4->click();
                         }});
    r.add("craftadd", {"craftadd ITEM...", 1, 30, [craftadd](ActionContext&, const Args& a) { craftadd(a); }});
    r.add("smithqueue", {"smithqueue ITEM...", 1, 30, [](ActionContext&, const Args& a) {
                             // The smithing queue as the user fills it: each tree node picked and added.
                             Tautosmithform& form = smithform();
                             // The form is shown only when hidden; the crafting action shows its
                             // form every time.
                             if (!form.isVisible()) form.show();
                             for (const std::string& item : a) {
                                 // The node is looked up by the item's name; a null result means
                                 // the item is unknown.
                                 QTreeWidgetItem* node = form.node(item);
                                 if (node == nullptr) throw std::invalid_argument("not a smithing item: " + item);
                                 form.SmithTree->setCurrentItem(node);
                                 form.Button1->click();
                             }
                         }});
    r.add("smithremove", {"smithremove N", 1, 1, [](ActionContext&, const Args& a) {
                              Tautosmithform& form = smithform();
                              // Selects the queue row by its number, then clicks Button2.
                              form.ListBox1->setCurrentRow(toInt(a[0]));
                              form.Button2->click();
                          }});
    r.add("smithstart", {"smithstart", 0, 0, [](ActionContext&, const Args&) {
                             // The smithing queue's Start!: the loop runs inside it.
                             smithform().Button4->click();
                         }});
    // Notes the targets in their stored order, each as Kind@X,Y, e.g. "targets rock@10,20".
    r.add("targets", {"targets", 0, 0, [](ActionContext& c, const Args&) {
                          std::string text = "targets";
                          for (const TTarget& t : targets)
                              text += " " + t.Kind + "@" + pointText(t.X, t.Y);
                          c.note(text);
                      }});
}

void registerModeSettings(ActionRegistry& r) {
    // A pointer to member lets one helper register each TRune slider. The member is captured by
    // value, so each handler reaches the current form through its context.
    auto slider = [&r](const std::string& name, QSlider* TRune::*member) {
        r.add(name, {name + " N", 1, 1,
                     [member](ActionContext& c, const Args& a) { (c.rune.*member)->setValue(toInt(a[0])); }});
    };
    slider("speed", &TRune::speed);
    slider("invfullbar", &TRune::invfullbar);
    slider("fishdelay", &TRune::fishdelay);
    r.add("clicktimes", {"clicktimes N", 1, 1,
                         [](ActionContext& c, const Args& a) { c.rune.clicktimes->setValue(toInt(a[0])); }});
    r.add("invfullcheck", {"invfullcheck on|off", 1, 1,
                           [](ActionContext& c, const Args& a) { c.rune.invfullcheck->setChecked(toBool(a[0])); }});
    // Each word maps to one radio button; the match checks it and returns at once, and any other
    // word throws.
    r.add("fishtype", {"fishtype net|lure|cage|harpoon|bait|left", 1, 1, [](ActionContext& c, const Args& a) {
                           const std::pair<const char*, QRadioButton* TRune::*> radios[] = {
                               {"net", &TRune::autonet},         {"lure", &TRune::autolure},
                               {"cage", &TRune::autocage},       {"harpoon", &TRune::autoharpoon},
                               {"bait", &TRune::autobait},       {"left", &TRune::justleftclick}};
                           for (const auto& [word, radio] : radios)
                               if (a[0] == word) return (c.rune.*radio)->setChecked(true);
                           throw std::invalid_argument("not a fishing kind: " + a[0]);
                       }});
    r.add("smeltbar", {"smeltbar INDEX", 1, 1, [](ActionContext& c, const Args& a) {
                           // The bar list's item by index (-1: none selected).
                           c.rune.drpSmeltBar->setCurrentIndex(toInt(a[0]));
                       }});
    // The StayThere set-up form's options, set as the user would.
    r.add("staythere", {"staythere off|colour|plus", 1, 1, [](ActionContext&, const Args& a) {
                            // The word is checked before the form is fetched. off clears both
                            // boxes, colour checks only staytherecheck, and plus checks only
                            // staythereadvanced.
                            if (a[0] != "off" && a[0] != "colour" && a[0] != "plus")
                                throw std::invalid_argument("off, colour or plus: " + a[0]);
                            TStaytheresetup& form = staythereform();
                            form.staytherecheck->setChecked(a[0] == "colour");
                            form.staythereadvanced->setChecked(a[0] == "plus");
                        }});
    r.add("stayfields", {"stayfields SPACING RANGE", 2, 2, [](ActionContext&, const Args& a) {
                             TStaytheresetup& form = staythereform();
                             form.spacing->setValue(toInt(a[0]));
                             form.staythererange->setValue(toInt(a[1]));
                         }});
    r.add("staypattern", {"staypattern spiral|rows", 1, 1, [](ActionContext&, const Args& a) {
                              // Only the chosen radio is set checked.
                              if (a[0] != "spiral" && a[0] != "rows")
                                  throw std::invalid_argument("spiral or rows: " + a[0]);
                              TStaytheresetup& form = staythereform();
                              (a[0] == "spiral" ? form.spiralcheck : form.topleftcheck)->setChecked(true);
                          }});
    r.add("stayturbo", {"stayturbo on|off", 1, 1, [](ActionContext&, const Args& a) {
                            staythereform().turbomode->setChecked(toBool(a[0]));
                        }});
    r.add("failmax", {"failmax N", 1, 1, [](ActionContext&, const Args& a) {
                          staythereform().failmax->setValue(toInt(a[0]));
                      }});
    // Replaces the three global run callbacks with lambdas that only note the run. They capture a
    // pointer to this context's trace, so that trace must outlive any later run that calls them.
    r.add("walkruns", {"walkruns note", 1, 1, [](ActionContext& c, const Args& a) {
                           if (a[0] != "note") throw std::invalid_argument("walkruns note");
                           Trace* trace = &c.trace;
                           links.dobankrun = [trace] { trace->note("bank run"); };
                           links.dobedrun = [trace] { trace->note("bed run"); };
                           links.dosmeltrun = [trace] { trace->note("smelt run"); };
                       }});
    // The bank run form is checked when the setting runs, not when it is registered.
    auto bankruncheck = [&r](const std::string& name, QCheckBox* Tbankrun::*box) {
        r.add(name, {name + " on|off", 1, 1, [box](ActionContext&, const Args& a) {
                         if (bankrun == nullptr) throw std::invalid_argument("there is no bank run form");
                         (bankrun->*box)->setChecked(toBool(a[0]));
                     }});
    };
    bankruncheck("usebedrun", &Tbankrun::usebedrun);
    bankruncheck("droprubbish", &Tbankrun::chkDroprubbish);
    // The bank run form's site and item lists, by item index (-1: none selected).
    auto bankrunlist = [&r](const std::string& name, QComboBox* Tbankrun::*list) {
        r.add(name, {name + " INDEX", 1, 1, [list](ActionContext&, const Args& a) {
                         if (bankrun == nullptr) throw std::invalid_argument("there is no bank run form");
                         // Blocks the combo box's signals until the handler returns, so changing
                         // the index runs none of the slots connected to it.
                         const QSignalBlocker quiet(bankrun->*list);
                         (bankrun->*list)->setCurrentIndex(toInt(a[0]));
                     }});
    };
    bankrunlist("miningsite", &Tbankrun::miningsite);
    bankrunlist("oretype", &Tbankrun::oretypebox);
    bankrunlist("fishingsite", &Tbankrun::fishingsite);
    bankrunlist("fishtypebox", &Tbankrun::fishtypebox);
    // The word is checked before anything else is set. A second argument sets the custom file's
    // text whichever sound option was picked.
    r.add("alarm", {"alarm none|default|custom [FILE]", 1, 2, [](ActionContext&, const Args& a) {
                        if (Settings == nullptr) throw std::invalid_argument("there is no settings form");
                        if (a[0] == "none") Settings->sndnone->setChecked(true);
                        else if (a[0] == "default") Settings->snddefault->setChecked(true);
                        else if (a[0] == "custom") Settings->sndcustom->setChecked(true);
                        else throw std::invalid_argument("none, default or custom: " + a[0]);
                        if (a.size() == 2) Settings->sndcustomedit->setText(QString::fromStdString(a[1]));
                    }});
}

}  // namespace sim
