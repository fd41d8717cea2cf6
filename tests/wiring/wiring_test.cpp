// After the start-up wiring every link the program reaches through is set,
// none of the tests' stand-ins is, and the signing keys are the program's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runeunit.h"
#include "services/menus.h"
#include "services/serialunit.h"
#include "services/updatecenter.h"
#include "services/wiring.h"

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

}  // namespace
