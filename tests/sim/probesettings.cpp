/*
 * Registers the scenario settings for fighting and bone collecting. Each handler parses its words,
 * then sets controls on the main window or the bone collector form, or writes the grabbed colour,
 * the custom area or the random seed. The parsing helpers throw std::invalid_argument on malformed
 * words, so a bad scenario line fails instead of falling back to a default.
 */
#include "sim/probesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <sstream>
#include <stdexcept>

#include "engine/runeunit.h"
#include "runs/bonecollectorunit.h"
#include "sim/actions.h"

namespace sim {

namespace {

// Commas are required and each channel must be 0..255: "12,34,56" gives rgb(12,34,56), while
// "12;34;56" or "300,0,0" throws.
platform::Colour colourWord(const std::string& word) {
    std::istringstream s(word);
    int r = -1, g = -1, b = -1;
    char c1 = 0, c2 = 0;
    if (!(s >> r >> c1 >> g >> c2 >> b) || c1 != ',' || c2 != ',' || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 ||
        b > 255)
        throw std::invalid_argument("not a colour R,G,B: " + word);
    return platform::rgb(r, g, b);
}

// Only the commas are checked; the values are neither ordered nor ranged, so "50,40,10,20" is
// taken as it stands.
platform::Rect rectWord(const std::string& word) {
    std::istringstream s(word);
    platform::Rect r;
    char c1 = 0, c2 = 0, c3 = 0;
    if (!(s >> r.left >> c1 >> r.top >> c2 >> r.right >> c3 >> r.bottom) || c1 != ',' || c2 != ',' || c3 != ',')
        throw std::invalid_argument("not a rectangle L,T,R,B: " + word);
    return r;
}

// The bone collector form of the run: the program's own when it has one,
// else one owned by the main window (gone with it).
Tbonecollector& boneForm(TRune& rune) {
    // The destroyed handler clears the global only while it still points at this form, so a form
    // set there later is left alone. The next call after the form goes makes a new one.
    if (bonecollector == nullptr) {
        auto* form = new Tbonecollector(&rune);
        bonecollector = form;
        QObject::connect(form, &QObject::destroyed, [form] {
            if (bonecollector == form) bonecollector = nullptr;
        });
    }
    return *bonecollector;
}

}  // namespace

void registerProbeSettings(ActionRegistry& r) {
    // The number is cast to unsigned, so "-1" seeds with 4294967295.
    r.add("seed", {"seed N", 1, 1, [](ActionContext&, const Args& a) { Randomize(static_cast<std::uint32_t>(toInt(a[0]))); }});
    r.add("attackmode", {"attackmode assault|autoattack|none", 1, 1, [](ActionContext& c, const Args& a) {
                             QRadioButton* choice = a[0] == "assault"      ? c.rune.advancedauto
                                                    : a[0] == "autoattack" ? c.rune.autoattackcheck
                                                    : a[0] == "none"       ? c.rune.chkDontAttack
                                                                           : nullptr;
                             // An unknown word throws before any button changes.
                             if (choice == nullptr) throw std::invalid_argument("assault, autoattack or none: " + a[0]);
                             choice->setChecked(true);
                         }});
    r.add("enemy", {"enemy N", 1, 1, [](ActionContext& c, const Args& a) {
                        c.rune.myenemy->setChecked(true);
                        c.rune.autoattacktype->setCurrentIndex(toInt(a[0]));
                    }});
    r.add("enemycolour", {"enemycolour R,G,B", 1, 1, [](ActionContext& c, const Args& a) {
                              // The colour is parsed first, so a malformed colour leaves both the
                              // grabbed colour and the radio button as they were.
                              colourtest.grabbedcolour = colourWord(a[0]);
                              c.rune.assaultcustomcolour->setChecked(true);
                          }});
    r.add("style", {"style controlled|aggressive|accurate|defensive", 1, 1, [](ActionContext& c, const Args& a) {
                        QRadioButton* style = a[0] == "controlled"   ? c.rune.controlled
                                              : a[0] == "aggressive" ? c.rune.Aggressive
                                              : a[0] == "accurate"   ? c.rune.Accurate
                                              : a[0] == "defensive"  ? c.rune.Defensive
                                                                     : nullptr;
                        if (style == nullptr) throw std::invalid_argument("not a fighting style: " + a[0]);
                        style->setChecked(true);
                    }});
    r.add("customarea", {"customarea L,T,R,B", 1, 1, [](ActionContext& c, const Args& a) {
                             // As with the colour, the rectangle is parsed before anything
                             // changes.
                             customarea = rectWord(a[0]);
                             c.rune.chkUseCustom->setChecked(true);
                         }});
    r.add("bonecollector", {"bonecollector [attackbone|underplayer|searchscreen on|off] [bonetrack N]...", 2, 8,
                            [](ActionContext& c, const Args& a) {
                                // The pair check runs before the form is made, so an odd count
                                // creates nothing. An unknown option, though, throws after the
                                // earlier pairs are applied: "attackbone on foo off" leaves
                                // attackbone checked.
                                if (a.size() % 2 != 0) throw std::invalid_argument("bonecollector wants OPTION VALUE pairs");
                                Tbonecollector& form = boneForm(c.rune);
                                for (std::size_t i = 0; i < a.size(); i += 2) {
                                    if (a[i] == "bonetrack") form.bonetrack->setValue(toInt(a[i + 1]));
                                    else if (a[i] == "attackbone") form.attackbone->setChecked(toBool(a[i + 1]));
                                    else if (a[i] == "underplayer") form.underplayer->setChecked(toBool(a[i + 1]));
                                    else if (a[i] == "searchscreen") form.searchscreen->setChecked(toBool(a[i + 1]));
                                    else throw std::invalid_argument("not a bone collector option: " + a[i]);
                                }
                            }});
}

}  // namespace sim
