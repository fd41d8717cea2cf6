// The steps of the modes that look for their target by colour probing:
// fighting, bone collecting, woodcutting and random mining, and the burying
// of collected bones.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

#include "engine/appletlocator.h"
#include "engine/autotrain.h"
#include "engine/colourprobe.h"
#include "engine/hovertext.h"
#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// Clock values count days, so toms scales them to milliseconds; for example, 0.5 gives 43,200,000.
constexpr std::int64_t kMsPerDay = 86400000;
// A fighting style chosen this long ago is chosen again while the fight goes on.
constexpr std::int64_t kStyleRenew_ms = 5 * 60000;

std::int64_t toms(TDateTime t) { return std::llround(t * static_cast<double>(kMsPerDay)); }

// Game-view places of these steps.
constexpr platform::Point kPlayerFeet{255, 160};
// The order matches the styles array in autotrainstep: controlled, Aggressive, Accurate,
// Defensive. The offsets are from the game origin.
constexpr platform::Point kStyleButtons[] = {{95, 45}, {95, 65}, {95, 85}, {95, 105}};
// Relative to the game origin; woodcutstep shifts it onto the screen.
constexpr platform::Rect kTreeTextArea{39, 2, 69, 16};

constexpr TColourSpec kWhite = 0x00FFFFFF;

// Gives default options when the link is not set.
BoneOptions boneoptions() { return links.boneoptions ? links.boneoptions() : BoneOptions{}; }

}  // namespace

// Clicks each bone found in the inventory, two seconds apart, until none is found or the stop
// comes. The mouse then goes back to the game origin and the pickup count restarts, even when
// there is no bone picture.
void TRune::burybones() {
    const TImage* bonepic = settingsimage("bonepic");
    platform::Point bone;
    while (bonepic != nullptr && searchinventory(*bonepic, bone, platform::Rect{})) {
        if (shouldstop()) break;
        mouseclick(bone.x, bone.y);
        BSleep(0, 2);
    }
    movemouse(gamex, gamey);
    clicksleft = 0;
}

StepEnd TRune::autotrainstep() {
    platform::Clock& clock = platform::clock();
    setInstruct("Checking if you are fighting..");
    platform::Rect combattext;
    findcombat(combattext);
    // Zero marks no start recorded yet.
    if (fightstart == 0) fightstart = clock.now();

    if (combattext.left != 0) {
        // For example, a fight chosen 3 minutes ago clicks nothing; at 6 minutes the style is
        // clicked again and fightstart renewed.
        if (fighting && toms(clock.now()) - toms(fightstart) <= kStyleRenew_ms) {
            setInstruct("Fighting with monster");
            return StepEnd::Done;
        }
        fightstart = clock.now();
        setInstruct("Selecting the correct fighting style..");
        const QRadioButton* styles[] = {controlled, Aggressive, Accurate, Defensive};
        // Only the first checked style is clicked; with none checked, no click goes out.
        for (std::size_t i = 0; i < std::size(styles); ++i)
            if (styles[i]->isChecked()) {
                mouseclick(gamex + kStyleButtons[i].x, gamey + kStyleButtons[i].y);
                break;
            }
        fighting = true;
        setInstruct("Fighting with monster");
        return StepEnd::Done;
    }

    const BoneOptions bones = boneoptions();
    // A bone picked up counts towards the next burial.
    auto pickedbone = [&] {
        ++clicksleft;
        BSleep(0, 1);
        setInstruct(stoptext);
        // Options are read afresh here; with bonetrack 10, the tenth pickup triggers the burial.
        if (!(boneoptions().bonetrack > clicksleft)) burybones();
    };
    const TImage* bonetext = settingsimage("bonetext");
    if (bones.attackbone && bones.underplayer) {
        setInstruct("Checking for bone under player..");
        const platform::Point feet{gamex + kPlayerFeet.x, gamey + kPlayerFeet.y};
        if (bonetext != nullptr && findhovertext(*bonetext, feet)) {
            setInstruct("Picking up bone..");
            mouseclick(feet.x, feet.y);
            pickedbone();
        }
    }
    if (autoattackcheck->isChecked() || advancedauto->isChecked()) {
        setInstruct("Finding a monster..");
        const bool withbones = bones.attackbone && bones.searchscreen;
        const int spec = indextocolour(autoattacktype->currentIndex());
        const bool usecustom = chkUseCustom->isChecked() && customarea.left > 0;
        const int found = movemouseandfindtext(attackimage, withbones, platform::Rect{}, spec, usecustom);
        if (shouldpause() || shouldstop()) return StepEnd::End;
        // A result of 1 is taken as a monster and 2 as a bone.
        if (found == 1) {
            setInstruct("Attacking monster..");
            movemouse(lastprobex, lastprobey);
            // With (0, 0), mouseclick skips its move and presses where the cursor already is.
            mouseclick(0, 0);
        } else if (found == 2) {
            setInstruct("Picking up bone..");
            mouseclick(lastprobex, lastprobey);
            pickedbone();
        }
    }
    setInstruct(stoptext);
    return StepEnd::Done;
}

StepEnd TRune::bonecollectorstep() {
    // A burial due from earlier steps comes before the next search.
    if (!(boneoptions().bonetrack > clicksleft)) burybones();
    setInstruct("Finding bones..");
    const TImage* bonetext = settingsimage("bonetext");
    // An empty static picture stands in when none is loaded, so the reference stays valid.
    static const TImage kNoPicture;
    const int found =
        movemouseandfindtext(bonetext != nullptr ? *bonetext : kNoPicture, false, platform::Rect{}, kWhite, false);
    if (found == 1) {
        if (shouldpause() || shouldstop()) return StepEnd::End;
        setInstruct("Picking up bones..");
        mouseclick(lastprobex, lastprobey);
        ++clicksleft;
        BSleep(0, 5);
    }
    if (shouldpause() || shouldstop()) return StepEnd::End;
    setInstruct(stoptext);
    return StepEnd::Done;
}

StepEnd TRune::woodcutstep() {
    setInstruct("Finding trees..");
    const TImage* treetext = settingsimage("treetext");
    static const TImage kNoPicture;
    const platform::Rect area{gamex + kTreeTextArea.left, gamey + kTreeTextArea.top, gamex + kTreeTextArea.right,
                              gamey + kTreeTextArea.bottom};
    const int found = movemouseandfindtext(treetext != nullptr ? *treetext : kNoPicture, false, area,
                                           indextocolour(kTreeIndex), false);
    if (found == 1) {
        if (shouldpause() || shouldstop()) return StepEnd::End;
        setInstruct("Chopping down tree..");
        // Clicks where the search left the cursor.
        mouseclick(0, 0);
        BSleep(0, 2);
    }
    if (shouldpause() || shouldstop()) return StepEnd::End;
    setInstruct(stoptext);
    return StepEnd::Done;
}

StepEnd TRune::randominestep() {
    const TImage* rocks = settingsimage("rocks");
    static const TImage kNoPicture;
    // The search result is ignored; the click always follows unless stopped.
    movemouseandfindtext(rocks != nullptr ? *rocks : kNoPicture, false, platform::Rect{}, kClearlyColoured, false);
    // Whatever the search found; once the user's stop was seen no click goes out.
    mouseclick(0, 0);
    return StepEnd::Done;
}
