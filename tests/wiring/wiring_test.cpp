// After the start-up wiring every link the program reaches through is set,
// none of the tests' stand-ins is, each option link reads its own control of
// the permanent forms, and the signing keys are the program's own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "engine/runeunit.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/autotrainareaunit.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/positionunit.h"
#include "runs/staythereunit.h"
#include "services/menus.h"
#include "services/screenshotunit.h"
#include "services/screenviewerunit.h"
#include "services/serialunit.h"
#include "services/settingsunit.h"
#include "services/startup.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/updatecenter.h"
#include "services/wiring.h"
#include "support/freshengine.h"

namespace {

struct Link {
    const char* name;
    std::function<bool()> set;
};

#define ENGINE_LINK(member) Link{#member, [] { return static_cast<bool>(links.member); }}

// Every member of EngineLinks, in its order.
const Link kEngineLinks[] = {
    ENGINE_LINK(showlog),           ENGINE_LINK(infodownloadcheck),  ENGINE_LINK(relogonmultirock),
    ENGINE_LINK(settingsimage),     ENGINE_LINK(usebankrun),         ENGINE_LINK(staytherecheck),
    ENGINE_LINK(staythereadvanced), ENGINE_LINK(spiralcheck),        ENGINE_LINK(turbomode),
    ENGINE_LINK(failmax),           ENGINE_LINK(positionwindowplace), ENGINE_LINK(positionwindowmodal),
    ENGINE_LINK(showautocraft),     ENGINE_LINK(showautosmith),      ENGINE_LINK(showstats),
    ENGINE_LINK(showscreenshotform), ENGINE_LINK(showscreenviewer),  ENGINE_LINK(showsignup),
    ENGINE_LINK(settingskeyexists), ENGINE_LINK(loadsetup),          ENGINE_LINK(savesetup),
    ENGINE_LINK(writehelpfiles),    ENGINE_LINK(advertrefresh),      ENGINE_LINK(trainareawindow),
    ENGINE_LINK(showbonecollector), ENGINE_LINK(boneoptions),        ENGINE_LINK(customcolourmodal),
    ENGINE_LINK(usebedrun),         ENGINE_LINK(droprubbish),        ENGINE_LINK(inventoryfull),
    ENGINE_LINK(istootired),        ENGINE_LINK(bankrunimage),       ENGINE_LINK(dobankrun),
    ENGINE_LINK(dobedrun),          ENGINE_LINK(dosmeltrun),         ENGINE_LINK(playinventoryalarm),
    ENGINE_LINK(spacing),           ENGINE_LINK(setspacing),         ENGINE_LINK(staythererange),
    ENGINE_LINK(setstaythererange), ENGINE_LINK(getdriveserial),     ENGINE_LINK(statuploadform),
    ENGINE_LINK(fetchstatranking),
};
// A link added to EngineLinks but not to the table above fails here.
static_assert(sizeof(EngineLinks) == sizeof(kEngineLinks) / sizeof(kEngineLinks[0]) * sizeof(std::function<void()>),
              "every member of EngineLinks is listed in kEngineLinks");

// The links of the services' own forms.
const Link kServiceLinks[] = {
    {"menus::formlinks.showupdatecenter", [] { return static_cast<bool>(menus::formlinks.showupdatecenter); }},
    {"menus::formlinks.shownewsletter", [] { return static_cast<bool>(menus::formlinks.shownewsletter); }},
    {"endprogram", [] { return static_cast<bool>(endprogram); }},
    {"updates::signingkeys.program", [] { return !updates::signingkeys.program.empty(); }},
    {"updates::signingkeys.companion", [] { return !updates::signingkeys.companion.empty(); }},
};

class Wiring : public ::testing::Test {
protected:
    void TearDown() override {
        links = EngineLinks{};
        menus::formlinks = {};
        endprogram = nullptr;
        updates::signingkeys = {};
        standins = EngineStandIns{};
    }
};

TEST_F(Wiring, StartUpSetsEveryLink) {
    wiring::wireprogram();
    for (const Link& link : kEngineLinks) EXPECT_TRUE(link.set()) << link.name;
    for (const Link& link : kServiceLinks) EXPECT_TRUE(link.set()) << link.name;
}

TEST_F(Wiring, StartUpSetsNoStandIn) {
    standins.autologonscript = [] { return true; };
    standins.modesteps[3] = [] { return StepEnd::Done; };
    wiring::wireprogram();
    resetEngineState();  // as every test starts
    EXPECT_FALSE(standins.autologonscript);
    EXPECT_FALSE(standins.recordminutetimer);
    EXPECT_FALSE(standins.dominuteminder);
    EXPECT_FALSE(standins.dominutetimertrain);
    for (const auto& step : standins.modesteps) EXPECT_FALSE(step);
    // The engine's reset leaves the wiring in place.
    for (const Link& link : kEngineLinks) EXPECT_TRUE(link.set()) << link.name;
}

TEST_F(Wiring, DownloadsAreVerifiedAgainstTheProgramsOwnKeys) {
    EXPECT_TRUE(updates::signingkeys.program.empty());  // unwired, nothing verifies
    wiring::wireprogram();
    EXPECT_EQ(updates::signingkeys.program, updates::kProgramPublicKey);
    EXPECT_EQ(updates::signingkeys.companion, menus::kCompanionPublicKey);
}

// Without forms the form links answer as the forms' absence does: options
// off, the StayThere set-up's start values, nothing to show.
TEST_F(Wiring, FormLinksAnswerForAbsentForms) {
    wiring::linkforms();
    EXPECT_FALSE(links.showlog());
    EXPECT_FALSE(links.usebankrun());
    EXPECT_FALSE(links.staytherecheck());
    EXPECT_EQ(links.failmax(), "3");
    EXPECT_EQ(links.spacing(), 3);
    EXPECT_EQ(links.staythererange(), 40);
    EXPECT_FALSE(links.settingsimage("fish").has_value());
    EXPECT_EQ(links.bankrunimage("imgTuna"), nullptr);
    EXPECT_EQ(links.trainareawindow(), nullptr);
    EXPECT_EQ(links.statuploadform(), nullptr);
    const BoneOptions bones = links.boneoptions();
    EXPECT_FALSE(bones.attackbone);
    EXPECT_EQ(bones.bonetrack, 5);
}

// A test's own stand-in for a form link stays when the forms are linked; the
// program's start-up replaces it.
TEST_F(Wiring, LinkingTheFormsKeepsWhatATestSet) {
    links.spacing = [] { return 99; };
    wiring::linkforms();
    EXPECT_EQ(links.spacing(), 99);
    wiring::wireprogram();
    EXPECT_EQ(links.spacing(), 3);
}

// The permanent forms as start-up creates them, then the program's wiring.
class WiredForms : public Wiring {
protected:
    void SetUp() override {
        testsupport::installFreshEngine();
        startup::createPermanentForms();
        ASSERT_NE(Rune, nullptr);
        wiring::wireprogram();
    }
    void TearDown() override {
        startup::destroyPermanentForms();
        Wiring::TearDown();
        testsupport::uninstallEngine();
    }
};

// A check box (or radio button) option: how the test sets its control, and
// what its link answers.
struct CheckOption {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> link;
};

void setBox(QAbstractButton* box, bool checked) {
    // The forms' own click handling (which may check a box back) stays out.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

std::vector<CheckOption> checkOptions() {
    return {
        {"showlog", [](bool v) { setBox(Settings->showlog, v); }, [] { return links.showlog(); }},
        {"infodownloadcheck", [](bool v) { setBox(Settings->infodownloadcheck, v); },
         [] { return links.infodownloadcheck(); }},
        {"relogonmultirock", [](bool v) { setBox(Settings->relogonmultirock, v); },
         [] { return links.relogonmultirock(); }},
        {"staytherecheck", [](bool v) { setBox(Staytheresetup->staytherecheck, v); },
         [] { return links.staytherecheck(); }},
        {"staythereadvanced", [](bool v) { setBox(Staytheresetup->staythereadvanced, v); },
         [] { return links.staythereadvanced(); }},
        // One of two radio buttons: the other one unchecks it.
        {"spiralcheck", [](bool v) { setBox(v ? Staytheresetup->spiralcheck : Staytheresetup->topleftcheck, true); },
         [] { return links.spiralcheck(); }},
        {"turbomode", [](bool v) { setBox(Staytheresetup->turbomode, v); }, [] { return links.turbomode(); }},
        {"usebankrun", [](bool v) { setBox(bankrun->usebankrun, v); }, [] { return links.usebankrun(); }},
        {"usebedrun", [](bool v) { setBox(bankrun->usebedrun, v); }, [] { return links.usebedrun(); }},
        {"droprubbish", [](bool v) { setBox(bankrun->chkDroprubbish, v); }, [] { return links.droprubbish(); }},
        {"attackbone", [](bool v) { setBox(bonecollector->attackbone, v); },
         [] { return links.boneoptions().attackbone; }},
        {"underplayer", [](bool v) { setBox(bonecollector->underplayer, v); },
         [] { return links.boneoptions().underplayer; }},
        {"searchscreen", [](bool v) { setBox(bonecollector->searchscreen, v); },
         [] { return links.boneoptions().searchscreen; }},
    };
}

// Each check option in turn is the only one checked: its own link answers
// yes and every other link no, so no link reads another option's box.
TEST_F(WiredForms, EachCheckOptionReadsItsOwnBox) {
    const std::vector<CheckOption> options = checkOptions();
    for (const CheckOption& only : options) {
        SCOPED_TRACE(std::string("only ") + only.name + " checked");
        for (const CheckOption& o : options) o.set(false);
        only.set(true);
        for (const CheckOption& o : options) EXPECT_EQ(o.link(), &o == &only) << o.name;
    }
}

// A number option: its control's setter, the link's reading, and a value in
// the control's range that no other number option has.
struct NumberOption {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> control;
    std::function<int()> link;
    int value;
};

std::vector<NumberOption> numberOptions() {
    return {
        {"spacing", [](int v) { Staytheresetup->spacing->setValue(v); }, [] { return Staytheresetup->spacing->value(); },
         [] { return links.spacing(); }, 2},
        {"staythererange", [](int v) { Staytheresetup->staythererange->setValue(v); },
         [] { return Staytheresetup->staythererange->value(); }, [] { return links.staythererange(); }, 57},
        {"failmax", [](int v) { Staytheresetup->failmax->setValue(v); }, [] { return Staytheresetup->failmax->value(); },
         [] { return std::stoi(links.failmax()); }, 7},
        {"bonetrack", [](int v) { bonecollector->bonetrack->setValue(v); },
         [] { return bonecollector->bonetrack->value(); }, [] { return links.boneoptions().bonetrack; }, 23},
    };
}

TEST_F(WiredForms, EachNumberOptionReadsItsOwnControl) {
    const std::vector<NumberOption> options = numberOptions();
    for (const NumberOption& o : options) o.set(o.value);
    for (const NumberOption& o : options) {
        ASSERT_EQ(o.control(), o.value) << o.name << ": the test's value is outside the control's range";
        EXPECT_EQ(o.link(), o.value) << o.name;
    }
    // The two that the engine also sets go to their own control and no other.
    const struct {
        const char* name;
        std::function<void(int)> link;
        int value;
    } setters[] = {{"spacing", [](int v) { links.setspacing(v); }, 4},
                   {"staythererange", [](int v) { links.setstaythererange(v); }, 61}};
    for (const auto& setter : setters) {
        SCOPED_TRACE(std::string("set") + setter.name);
        setter.link(setter.value);
        for (const NumberOption& o : options) {
            const bool own = std::string(o.name) == setter.name;
            EXPECT_EQ(o.control(), own ? setter.value : o.value) << o.name;
        }
        for (NumberOption o : options)
            if (std::string(o.name) == setter.name) o.set(o.value);
    }
}

// The picture links give the form's own picture of each name.
TEST_F(WiredForms, EachPictureLinkGivesItsFormsPictureOfThatName) {
    for (const auto& [name, picture] : Settings->pictures()) {
        const std::optional<TImage*> linked = links.settingsimage(name);
        ASSERT_TRUE(linked.has_value()) << name;
        EXPECT_EQ(*linked, picture) << name;
    }
    for (const char* name : {"swvarrocklandmark", "player", "banker", "bankheader"}) {
        ASSERT_NE(bankrun->picture(name), nullptr) << name;
        EXPECT_EQ(links.bankrunimage(name), bankrun->picture(name)) << name;
    }
    EXPECT_EQ(links.bankrunimage("no such picture"), nullptr);
}

// Each form link reaches its own form: the windows it hands out, the place
// of the positioning window, and the form each show link shows.
TEST_F(WiredForms, EachFormLinkReachesItsOwnForm) {
    EXPECT_EQ(links.trainareawindow(), autotrainarea);
    EXPECT_EQ(links.statuploadform(), statupload);
    runepos->move(123, 45);
    EXPECT_EQ(links.positionwindowplace(), (platform::Point{123, 45}));

    const struct {
        const char* name;
        std::function<void()> link;
        QWidget* form;
    } shows[] = {
        {"showbonecollector", links.showbonecollector, bonecollector},
        {"showstats", links.showstats, stats},
        {"showautocraft", links.showautocraft, AutoCraft},
        {"showautosmith", links.showautosmith, autosmithform},
        {"showscreenshotform", links.showscreenshotform, screenshotform},
    };
    for (const auto& show : shows) {
        SCOPED_TRACE(show.name);
        for (const auto& s : shows) s.form->hide();
        show.link();
        for (const auto& s : shows) EXPECT_EQ(s.form->isVisible(), s.form == show.form) << s.name;
    }

    // The screenshot viewer opens on the folder of the tool bar's folder box.
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    screenshotform->dir->setText(shots.path());
    links.showscreenviewer();
    ASSERT_NE(screenviewer, nullptr);
    EXPECT_EQ(screenviewer->files.Directory, shots.path());
    delete screenviewer;
}

}  // namespace
