// The bone collector form: its defaults, the track bar's label and the rule
// that keeps one place to look while AutoAttack use is on.
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "forms/forms_fixture.h"

namespace {

// Fixture over FormsTest's bonecollector form; label() returns the track bar's caption as
// std::string so that EXPECT_EQ can compare it with plain literals.
class BoneCollectorTest : public FormsTest {
protected:
    std::string label() const { return bonecollector->bonelabel->text().toStdString(); }
};

// A freshly built form has the track bar at 5 in the range 1 to 30, and all three boxes start
// checked and enabled.
TEST_F(BoneCollectorTest, StartsAtItsDefaults) {
    EXPECT_EQ(bonecollector->windowTitle(), "Bone Collector");
    EXPECT_EQ(bonecollector->bonetrack->minimum(), 1);
    EXPECT_EQ(bonecollector->bonetrack->maximum(), 30);
    EXPECT_EQ(bonecollector->bonetrack->value(), 5);
    EXPECT_EQ(label(), "Every 5 bones.");
    // Each box is paired with its expected caption so that one loop checks text, check state and
    // enabled state; the caption streamed after each check names the box in a failure.
    const struct {
        QCheckBox* box;
        const char* caption;
    } boxes[] = {
        {bonecollector->attackbone, "Use with AutoAttack"},
        {bonecollector->underplayer, "Under the player's feet"},
        {bonecollector->searchscreen, "Search the screen"},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box->text(), b.caption);
        EXPECT_TRUE(b.box->isChecked()) << b.caption;
        EXPECT_TRUE(b.box->isEnabled()) << b.caption;
    }
}

// The label follows every setValue at once, at both ends of the range (1 and 30); setting 12 after
// 30 shows it follows a move down as well as up.
TEST_F(BoneCollectorTest, TheLabelShowsTheTrackBarsNumber) {
    for (const auto& [position, text] : std::vector<std::pair<int, std::string>>{
             {1, "Every 1 bones."}, {30, "Every 30 bones."}, {12, "Every 12 bones."}}) {
        bonecollector->bonetrack->setValue(position);
        EXPECT_EQ(label(), text);
    }
}

// With AutoAttack use checked, clearing the second of the two place boxes checks Search the screen
// again, whichever box was cleared first; with it unchecked, both may stay clear.
TEST_F(BoneCollectorTest, SearchTheScreenComesBackWhenBothPlacesAreUnchecked) {
    const struct {
        const char* what;
        bool attack;
        QCheckBox* first;   // unchecked first
        QCheckBox* second;  // then this one
        bool under, screen;  // the states afterwards
    } cases[] = {
        {"screen last", true, bonecollector->underplayer, bonecollector->searchscreen, false, true},
        {"feet last", true, bonecollector->searchscreen, bonecollector->underplayer, false, true},
        {"without AutoAttack both may go", false, bonecollector->underplayer, bonecollector->searchscreen, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three boxes are checked again before each case so that no case inherits the last
        // one's states; attackbone is then set to the case's value before any place box is
        // cleared.
        bonecollector->attackbone->setChecked(true);
        bonecollector->underplayer->setChecked(true);
        bonecollector->searchscreen->setChecked(true);
        bonecollector->attackbone->setChecked(c.attack);
        c.first->setChecked(false);
        c.second->setChecked(false);
        EXPECT_EQ(bonecollector->underplayer->isChecked(), c.under);
        EXPECT_EQ(bonecollector->searchscreen->isChecked(), c.screen);
    }
}

// Unchecking AutoAttack use disables both place boxes but leaves their check states alone
// (underplayer clear, searchscreen checked), and checking it again enables them with the same
// states.
TEST_F(BoneCollectorTest, AutoAttackUseEnablesThePlacesAndKeepsTheirStates) {
    bonecollector->underplayer->setChecked(false);
    bonecollector->attackbone->setChecked(false);
    EXPECT_FALSE(bonecollector->underplayer->isEnabled());
    EXPECT_FALSE(bonecollector->searchscreen->isEnabled());
    EXPECT_FALSE(bonecollector->underplayer->isChecked());
    EXPECT_TRUE(bonecollector->searchscreen->isChecked());
    bonecollector->attackbone->setChecked(true);
    EXPECT_TRUE(bonecollector->underplayer->isEnabled());
    EXPECT_TRUE(bonecollector->searchscreen->isEnabled());
    EXPECT_FALSE(bonecollector->underplayer->isChecked());
    EXPECT_TRUE(bonecollector->searchscreen->isChecked());
}

}  // namespace
