// The program as a whole: its first paint writes the stored settings, closing
// its main window saves what the user changed, and the next run reads it back;
// its menus are connected from the start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "engine/runeunit.h"
#include "platform/dataprotection.h"
#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/bankrununit.h"
#include "services/aboutunit.h"
#include "services/serialunit.h"
#include "services/startup.h"
#include "services/storedsettings.h"

class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setProgramDir(folder.path().toStdString());
        storedsettings::setSettingsFile(folder.filePath("Grindolet.conf").toStdString());
        platform::setProtectionKeyFile(folder.filePath("protection.key").toStdString());
    }
    void TearDown() override {
        startup::destroyPermanentForms();
        links = EngineLinks{};
        platform::install(nullptr);
        storedsettings::setSettingsFile("");
        platform::setProtectionKeyFile("");
        platform::setProgramDir("");
    }
    // One start of the program up to its first paint.
    void start() {
        resetEngineState();
        links = EngineLinks{};
        auto virtualDesktop = std::make_unique<platform::VirtualDesktop>();
        desktop = virtualDesktop.get();
        platform::install(std::move(virtualDesktop));
        ASSERT_TRUE(startup::startNormalRun(startup::CommandWord::None));
        Rune->FormPaint();
    }
    // The user closes the main window; the program ends.
    void finish() {
        Rune->close();
        startup::destroyPermanentForms();
    }

    QTemporaryDir folder;
    platform::VirtualDesktop* desktop = nullptr;
};

TEST_F(ProgramSettingsTest, ChangesSurviveARestart) {
    start();
    EXPECT_TRUE(storedsettings::settingskeyexists());  // the first paint wrote the defaults
    Rune->speed->setValue(9);
    bankrun->usebedrun->setChecked(true);
    Rune->Passwordbox->setText("s3cret");
    finish();

    start();
    EXPECT_EQ(Rune->speed->value(), 9);
    EXPECT_TRUE(bankrun->usebedrun->isChecked());
    EXPECT_EQ(Rune->Passwordbox->text(), "s3cret");
}

TEST_F(ProgramSettingsTest, TheMenusWorkFromTheStart) {
    start();
    Rune->BankrunandBedrunsettings1->trigger();
    EXPECT_TRUE(bankrun->isVisible());
    Rune->About1->trigger();
    ASSERT_NE(aboutform, nullptr);
    EXPECT_TRUE(aboutform->mainversion->text().startsWith("Version "));
    delete aboutform;
    Rune->Exit1->trigger();
    EXPECT_FALSE(Rune->isVisible());
}

TEST_F(ProgramSettingsTest, TheFirstRunLeadsThroughTheSignUpAndTheGuide) {
    start();
    EXPECT_FALSE(Rune->isVisible());
    ASSERT_NE(Serialgen, nullptr);
    EXPECT_TRUE(Serialgen->isVisible());
    Serialgen->Button1Click();  // not signing up: no mail
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Serialgen, nullptr);
    ASSERT_NE(tutorials, nullptr);
    // The guide sends the user to the mining guide where the main window has it.
    const auto* guideMenu = qobject_cast<QMenu*>(Rune->BasicMiningGuide1->parent());
    ASSERT_NE(guideMenu, nullptr);
    const QString where = Rune->BasicMiningGuide1->text() + " in the " + guideMenu->title() + " menu";
    bool named = false;
    for (const QLabel* label : tutorials->findChildren<QLabel*>()) named = named || label->text().contains(where);
    EXPECT_TRUE(named) << where.toStdString();
    tutorials->Button1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tutorials, nullptr);
    EXPECT_TRUE(Rune->isVisible());

    // Help > Newsletter signup/leave opens the newsletter form.
    Rune->Newslettersignupleave1->trigger();
    ASSERT_NE(newsletterform, nullptr);
    EXPECT_TRUE(newsletterform->isVisible());
    delete newsletterform;
    finish();

    start();  // later runs show the main window straight away
    EXPECT_TRUE(Rune->isVisible());
    EXPECT_EQ(Serialgen, nullptr);
}

TEST_F(ProgramSettingsTest, ADamagedGroupLineIsNoFirstRun) {
    QFile file(folder.filePath("Grindolet.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Grindolet\nActionSpeed=9\n");
    file.close();
    start();
    EXPECT_TRUE(Rune->isVisible());
    EXPECT_EQ(Serialgen, nullptr);
    EXPECT_EQ(Rune->speed->value(), 5);
    std::vector<std::string> told;
    for (const auto& d : desktop->dialogLog())
        if (d.what == "message") told.push_back(d.text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("none of them was loaded"), std::string::npos) << told[0];
    EXPECT_TRUE(QFile::exists(folder.filePath("Grindolet.conf.damaged")));
}
