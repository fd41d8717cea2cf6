// The main road of a shot in the simulated game: the tool bar's Position
// button finds the game view, the shot is cropped to it and saved.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/virtual/virtual_desktop.h"
#include "shots_fixture.h"
#include "sim/scenario.h"

namespace {

TEST_F(ShotsTestBase, ShotOfTheSimulatedGameView) {
    sim::ScenarioRun scene(
        "origin 200,150\n"
        "object rock rock 300,200 20x16 96,80,60\n"
        "end 100\n");
    platform::VirtualDesktop& sceneDesktop = scene.desktop();
    makeForms();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    toolbar->dir->setText(folder.path());
    toolbar->format->setCurrentIndex(4);
    toolbar->replaytime->setValue(0);
    rune->cropimages->setChecked(true);

    toolbar->ToolButton3Click();
    EXPECT_EQ(gamex, 200);
    EXPECT_EQ(gamey, 150);
    toolbar->ToolButton2Click();

    const QImage saved(folder.path() + "/RuneScape0000.bmp", "bmp");
    ASSERT_EQ(saved.size(), QSize(512, 344));
    platform::Frame view;
    ASSERT_TRUE(sceneDesktop.capture(200, 150, 512, 344, view));
    EXPECT_TRUE(shots::samePixels(saved, frametoimage(view)));
    EXPECT_EQ(saved.pixel(310, 208), qRgb(96, 80, 60)) << "the rock, at its place in the game view";

    // The forms go before the scene's desktop does.
    dropForms();
}

}  // namespace
