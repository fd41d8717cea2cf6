#include <QComboBox>
#include "sim/modeactions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <sstream>
#include <stdexcept>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "runs/bankrununit.h"
#include "services/settingsunit.h"
#include "sim/actions.h"
#include "sim/trace.h"

namespace sim {

namespace {

int spacingField = 0;
int rangeField = 0;

std::string pointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

bool okOrFail(const std::string& word) {
    if (word == "ok") return true;
    if (word == "fail") return false;
    throw std::invalid_argument("ok or fail: " + word);
}

std::vector<int> numbersOf(const std::string& word) {
    std::vector<int> out;
    std::stringstream s(word);
    std::string part;
    while (std::getline(s, part, ',')) out.push_back(toInt(part));
    return out;
}

}  // namespace

int stayspacing() { return spacingField; }
int stayrange() { return rangeField; }

void registerModeActions(ActionRegistry& r) {
    r.add("craftqueue", {"craftqueue X,Y...", 0, 30, [](ActionContext& c, const Args& a) {
                             // As the crafting queue's Start!: the rows behind the wheel, then arm the loop.
                             targets.resize(a.size() + 1);
                             for (std::size_t i = 0; i < a.size(); ++i) {
                                 const std::vector<int> xy = numbersOf(a[i]);
                                 if (xy.size() != 2) throw std::invalid_argument("a menu row X,Y: " + a[i]);
                                 targets[i + 1] = TTarget{};
                                 targets[i + 1].X = xy[0];
                                 targets[i + 1].Y = xy[1];
                                 targets[i + 1].setKind("CRAFT");
                             }
                             c.rune.setInstruct(stoptext);
                             c.rune.armloop(2000);
                         }});
    r.add("smithqueue", {"smithqueue ROWS...", 1, 30, [](ActionContext&, const Args& a) {
                             // As the smithing queue's Add, once per item.
                             targets.clear();
                             for (std::size_t n = 0; n < a.size(); ++n) {
                                 const std::string kind = "SMITH" + std::to_string(n);
                                 auto add = [&kind](int x, int y, TColor colour) {
                                     TTarget t;
                                     t.X = x;
                                     t.Y = y;
                                     t.setKind(kind);
                                     t.Colour = colour;
                                     targets.push_back(t);
                                 };
                                 add(gamex + 495, gamey + 20, kNoCorrectColour);
                                 add(smithbarx, smithbary, smithbarcolour);
                                 add(smithanvilx, smithanvily, smithanvilcolour);
                                 for (int row : numbersOf(a[n]))
                                     if (row != 0) add(gamex + 15, gamey + row, kNoCorrectColour);
                             }
                         }});
    r.add("smithstart", {"smithstart", 0, 0, [](ActionContext& c, const Args&) {
                             // As the smithing queue's Start!: the loop runs inside this call.
                             if (!targets.empty()) targets[0].Colour = 0;
                             c.rune.setInstruct("Right click to stop smithing");
                             c.rune.BSleep(0, 3);
                             c.rune.armloop(5000);
                             c.rune.Timer1Timer();
                         }});
    r.add("targets", {"targets", 0, 0, [](ActionContext& c, const Args&) {
                          std::string text = "targets";
                          for (const TTarget& t : targets)
                              text += " " + t.Kind + "@" + pointText(t.X, t.Y);
                          c.note(text);
                      }});
}

void registerModeSettings(ActionRegistry& r) {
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
    r.add("fishtype", {"fishtype net|lure|cage|harpoon|bait|left", 1, 1, [](ActionContext& c, const Args& a) {
                           const std::pair<const char*, QRadioButton* TRune::*> radios[] = {
                               {"net", &TRune::autonet},         {"lure", &TRune::autolure},
                               {"cage", &TRune::autocage},       {"harpoon", &TRune::autoharpoon},
                               {"bait", &TRune::autobait},       {"left", &TRune::justleftclick}};
                           for (const auto& [word, radio] : radios)
                               if (a[0] == word) return (c.rune.*radio)->setChecked(true);
                           throw std::invalid_argument("not a fishing kind: " + a[0]);
                       }});
    r.add("staythere", {"staythere off|colour|plus", 1, 1, [](ActionContext&, const Args& a) {
                            if (a[0] != "off" && a[0] != "colour" && a[0] != "plus")
                                throw std::invalid_argument("off, colour or plus: " + a[0]);
                            const bool colour = a[0] == "colour";
                            const bool plus = a[0] == "plus";
                            links.staytherecheck = [colour] { return colour; };
                            links.staythereadvanced = [plus] { return plus; };
                        }});
    r.add("stabilize", {"stabilize ok|fail", 1, 1, [](ActionContext& c, const Args& a) {
                            const bool result = okOrFail(a[0]);
                            Trace* trace = &c.trace;
                            links.stabilize = [trace, result](bool forminute) {
                                std::string what = forminute ? std::string("the minute rock")
                                                             : "target " + std::to_string(currenttarget);
                                if (!forminute && currenttarget >= 0 &&
                                    static_cast<std::size_t>(currenttarget) < targets.size()) {
                                    const TTarget& t = targets[static_cast<std::size_t>(currenttarget)];
                                    what += " at " + pointText(t.X - gamex, t.Y - gamey);
                                }
                                trace->note("StayThere checks " + what + (result ? ": on target" : ": not found"));
                                return result;
                            };
                        }});
    r.add("stayplus", {"stayplus ok|fail", 1, 1, [](ActionContext& c, const Args& a) {
                           const bool result = okOrFail(a[0]);
                           Trace* trace = &c.trace;
                           links.staytherepluscorrect = [trace, result](bool) {
                               std::string text = "StayThere+";
                               if (links.spacing) text += " spacing " + std::to_string(links.spacing());
                               if (links.staythererange) text += " range " + std::to_string(links.staythererange());
                               trace->note(text + (result ? " found" : " not found"));
                               return result;
                           };
                       }});
    r.add("stayfields", {"stayfields SPACING RANGE", 2, 2, [](ActionContext&, const Args& a) {
                             spacingField = toInt(a[0]);
                             rangeField = toInt(a[1]);
                             links.spacing = [] { return spacingField; };
                             links.setspacing = [](int v) { spacingField = v; };
                             links.staythererange = [] { return rangeField; };
                             links.setstaythererange = [](int v) { rangeField = v; };
                         }});
    r.add("walkruns", {"walkruns note", 1, 1, [](ActionContext& c, const Args& a) {
                           if (a[0] != "note") throw std::invalid_argument("walkruns note");
                           Trace* trace = &c.trace;
                           links.dobankrun = [trace] { trace->note("bank run"); };
                           links.dobedrun = [trace] { trace->note("bed run"); };
                           links.dosmeltrun = [trace] { trace->note("smelt run"); };
                       }});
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
                         const QSignalBlocker quiet(bankrun->*list);
                         (bankrun->*list)->setCurrentIndex(toInt(a[0]));
                     }});
    };
    bankrunlist("miningsite", &Tbankrun::miningsite);
    bankrunlist("oretype", &Tbankrun::oretypebox);
    bankrunlist("fishingsite", &Tbankrun::fishingsite);
    bankrunlist("fishtypebox", &Tbankrun::fishtypebox);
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
