// Stored settings: the first run writes the whole set, values come back into
// their controls with the handling the controls run, and the log-on name and
// password are never stored in the clear.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <functional>
#include <string>
#include <vector>

#include "settings_fixture.h"

using storedsettings::loadsetup;
using storedsettings::savesetup;

// Starting with no settings key, a single loadsetup must create it and write every first-run
// value. The table compares values as strings, so an int 5 and a stored "5" both pass.
TEST_F(SettingsTest, TheFirstRunWritesTheDefaults) {
    EXPECT_FALSE(storedsettings::settingskeyexists());
    loadsetup();
    EXPECT_TRUE(storedsettings::settingskeyexists());
    const std::vector<std::pair<const char*, QVariant>> defaults = {
        {"ActionSpeed", 5},     {"RepeatDelay", 2},       {"AutoType", -1},        {"AutoSellDelay", 5},
        {"AutoChatMins", 0},    {"AutoChatSecs", 0},      {"Username", ""},        {"Password", ""},
        {"AutoRelogon", 0},     {"RelogonMins", 0},       {"RelogonSecs", 0},      {"Member", 0},
        {"ServerType", 1},      {"MiningSite", 0},        {"OreType", 0},          {"FishingSite", 0},
        {"FishType", 0},        {"UseBankRun", 0},        {"UseBedRun", 0},        {"CheckInvFull", 0},
        {"CheckInvFullNum", 20}, {"AutoRotate", 0},       {"AutoAttack", 0},       {"AssaultEnemy", 0},
        {"AutoTrainType", 1},   {"BoneWithTrain", 1},     {"BoneUnderFeet", 1},    {"BoneSearchScreen", 1},
        {"BoneFrequency", 5},   {"PositionFix", 0},       {"MinuteTimer", 0},      {"MinuteTimerMins", 1},
        {"MinuteTimerSecs", 20}, {"InfoDownload", 0},     {"RelogonMultiRock", 0}, {"ShowLog", 0},
    };
    for (const auto& [name, value] : defaults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stored(name).toString(), value.toString());
    }
    // The two dates are checked to be within 1.0 of today(), not for equality, because loadsetup
    // takes them from the clock.
    EXPECT_NEAR(stored("LastAdDate").toDouble(), today(), 1.0);
    EXPECT_NEAR(stored("AutoUpdateLastCheck").toDouble(), today(), 1.0);
    // AD holds whatever text the advert memo has after loading, so the check reads the memo rather
    // than a fixed string.
    EXPECT_EQ(stored("AD").toString(), rune->AdMemo->toPlainText());
    // UseCustomColour is read but never part of the written set, so it stays absent after the
    // first run.
    EXPECT_FALSE(storedHas("UseCustomColour"));
}

TEST_F(SettingsTest, EveryChangedValueComesBackInTheNextRun) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> restored;
    };
    // The two interval cases set the minute and second variables instead of the slider. The slider
    // then comes back as minutes * 60 + seconds: 2:05 gives 125 and 3:01 gives 181.
    const std::vector<Case> cases = {
        {"speed", [&] { rune->speed->setValue(8); }, [&] { return rune->speed->value() == 8; }},
        {"delay", [&] { rune->delay->setValue(-2); }, [&] { return rune->delay->value() == -2; }},
        {"mode", [&] { rune->ChoiceBox->setCurrentIndex(3); }, [&] { return rune->ChoiceBox->currentIndex() == 3; }},
        {"autosell", [&] { rune->autoselldelay->setValue(30); }, [&] { return rune->autoselldelay->value() == 30; }},
        {"inventory check", [&] { rune->invfullcheck->setChecked(true); },
         [&] { return rune->invfullcheck->isChecked(); }},
        {"inventory clicks", [&] { rune->invfullbar->setValue(44); }, [&] { return rune->invfullbar->value() == 44; }},
        {"fighting style", [&] { rune->Defensive->setChecked(true); },
         [&] { return rune->Defensive->isChecked() && !rune->controlled->isChecked(); }},
        {"enemy", [&] { rune->autoattacktype->setCurrentIndex(2); },
         [&] { return rune->autoattacktype->currentIndex() == 2; }},
        {"relogon", [&] { rune->Autologbox->setChecked(true); }, [&] { return rune->Autologbox->isChecked(); }},
        {"member", [&] { rune->membercheck->setChecked(true); }, [&] { return rune->membercheck->isChecked(); }},
        {"pay server", [&] { rune->payserver->setChecked(true); },
         [&] { return rune->payserver->isChecked() && !rune->freeserver->isChecked(); }},
        {"relogon interval", [&] { relogonmins = 2, relogonsecs = 5; },
         [&] { return rune->relogontrackbar->value() == 125; }},
        {"minute interval", [&] { minutemins = 3, minutesecs = 1; },
         [&] { return rune->Minutetimertrackbar->value() == 181; }},
        {"bank run", [&] { bankrun->usebankrun->setChecked(true); }, [&] { return bankrun->usebankrun->isChecked(); }},
        {"fishing site", [&] { bankrun->fishingsite->setCurrentIndex(1); },
         [&] { return bankrun->fishingsite->currentIndex() == 1; }},
        {"bones", [&] { bonecollector->bonetrack->setValue(17); },
         [&] { return bonecollector->bonetrack->value() == 17; }},
        {"bone search", [&] { bonecollector->searchscreen->setChecked(false); },
         [&] { return !bonecollector->searchscreen->isChecked(); }},
        {"show log", [&] { Settings->showlog->setChecked(true); }, [&] { return Settings->showlog->isChecked(); }},
        {"no advert download", [&] { Settings->infodownloadcheck->setChecked(true); },
         [&] { return Settings->infodownloadcheck->isChecked(); }},
        {"position fix", [&] { Settings->positionfix->setChecked(true); },
         [&] { return Settings->positionfix->isChecked(); }},
        {"relogon with rocks", [&] { Settings->relogonmultirock->setChecked(true); },
         [&] { return Settings->relogonmultirock->isChecked(); }},
        {"button colour", [&] { Settings->btnclrbox->setCurrentIndex(6); },
         [&] {
             // Index 6 must come back both as the selection and as the scheme btnapplyscheme()
             // reports, so loading also runs the colour handling.
             return Settings->btnclrbox->currentIndex() == 6 && Settings->btnapplyscheme() == TJLCustomColor::ccOrange;
         }},
        {"advert", [&] { rune->AdMemo->setPlainText("News\nmore news"); },
         [&] { return rune->AdMemo->toPlainText() == "News\nmore news"; }},
        {"advert date", [&] { lastaddate = 40000.25; }, [&] { return lastaddate == 40000.25; }},
        {"user name", [&] { rune->Usernamebox->setText("zezima"); },
         [&] { return rune->Usernamebox->text() == "zezima"; }},
        {"password", [&] { rune->Passwordbox->setText("hunter2 secret"); },
         [&] { return rune->Passwordbox->text() == "hunter2 secret"; }},
    };
    // The first run fills in every default, so the changes below override a complete set.
    loadsetup();  // the first run
    // All changes are made before a single save, which also shows that no value overwrites
    // another.
    for (const auto& c : cases) c.change();
    savesetup();
    // restart() between save and load means the checks see what loadsetup put back, not what the
    // changes left in the controls.
    restart();
    loadsetup();
    for (const auto& c : cases) EXPECT_TRUE(c.restored()) << c.what;
}

// Neither the name nor the password may appear, not even as the password's base64. The password is
// stored as a byte array.
TEST_F(SettingsTest, TheFileNeverHoldsTheLogOnInTheClear) {
    rune->Usernamebox->setText("plainuser");
    rune->Passwordbox->setText("Pa55word!");
    savesetup();
    // The raw file bytes are read rather than going through stored(), so no decoding hides a
    // clear-text value.
    QFile file(QString::fromStdString(storedsettings::settingsFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("plainuser"));
    EXPECT_FALSE(bytes.contains("Pa55word"));
    EXPECT_FALSE(bytes.contains(QByteArray("Pa55word!").toBase64()));
    EXPECT_EQ(stored("Password").typeId(), QMetaType::QByteArray);
}

// Each older form of the log-on must load into both fields and then be saved again as sealed
// bytes. The cases cover an old scrambled value, a lone "!", plain text, a plain "!..." and an
// empty value.
TEST_F(SettingsTest, OlderLogOnFormsAreReadAndWrittenBackSealed) {
    struct Case {
        QVariant storedValue;
        std::string reads;
    };
    const std::vector<Case> cases = {
        {QString::fromStdString(storedsettings::oldscramble("bob")), "bob"},
        {"!", ""},
        {"alice", "alice"},
        {"!ab", storedsettings::unscramblelogin(QString("!ab"))},  // a plain "!..." reads as scrambled
        {"", ""},
    };
    // A plain value that begins with "!" is taken for the scrambled form.
    EXPECT_NE(cases[3].reads, "!ab");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedValue.toString().toStdString());
        restart();
        // The same value goes under both names, so one form covers both fields.
        store({{"Username", c.storedValue}, {"Password", c.storedValue}});
        loadsetup();
        EXPECT_EQ(rune->Usernamebox->text().toStdString(), c.reads);
        EXPECT_EQ(rune->Passwordbox->text().toStdString(), c.reads);
        savesetup();
        // An empty value is written back as an empty string, not as sealed bytes.
        if (c.reads.empty()) {
            EXPECT_EQ(stored("Password").toString(), "");
        } else {
            EXPECT_EQ(stored("Password").typeId(), QMetaType::QByteArray);
            EXPECT_EQ(storedsettings::unscramblelogin(stored("Password")), c.reads);
        }
    }
}

// The sealed password opens only with the protection key file in use when it was saved. Loading
// with a different key file yields an empty field rather than an error.
TEST_F(SettingsTest, ASealedValueOfAnotherKeyReadsAsEmpty) {
    rune->Passwordbox->setText("mine");
    savesetup();
    // Another user's key: the sealed bytes cannot be opened.
    platform::setProtectionKeyFile(folder.filePath("other/protection.key").toStdString());
    restart();
    loadsetup();
    EXPECT_EQ(rune->Passwordbox->text(), "");
}

TEST_F(SettingsTest, OneStoredValueAndTheHandlingThatAlwaysRuns) {
    store({{"ActionSpeed", 8}});
    int relogon = 0;
    int member = 0;
    // The counters are connected before loadsetup so they include signals raised while loading.
    QObject::connect(rune->Autologbox, &QCheckBox::toggled, [&] { ++relogon; });
    QObject::connect(rune->membercheck, &QCheckBox::toggled, [&] { ++member; });
    loadsetup();
    EXPECT_EQ(rune->speed->value(), 8);
    EXPECT_EQ(rune->delay->value(), 2);
    // With only ActionSpeed stored, every other control takes its first-run value. AutoType -1
    // leaves the mode box with nothing selected, and AutoTrainType 1 checks controlled.
    EXPECT_EQ(rune->ChoiceBox->currentIndex(), -1);
    EXPECT_EQ(rune->relogontrackbar->value(), 40);
    EXPECT_TRUE(rune->controlled->isChecked());
    // AutoRelogon and Member default to 0, which leaves both boxes unchanged, yet their handling
    // still runs once.
    EXPECT_EQ(relogon, 1);
    EXPECT_EQ(member, 1);

    // A stored value that changes the box runs the handling once too, not twice.
    restart();
    store({{"AutoRelogon", 1}});
    int changed = 0;
    QObject::connect(rune->Autologbox, &QCheckBox::toggled, [&] { ++changed; });
    loadsetup();
    // Here the stored 1 really toggles the box, and the count is still 1, so loading does not add
    // a second call.
    EXPECT_EQ(changed, 1);
}

TEST_F(SettingsTest, QuirksOfSingleValues) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QVariant>> values;
        std::function<bool()> holds;
    };
    // The cases show how loading treats odd values. 99 is clamped to the slider's top of 10, index
    // 400 selects nothing, text where a number belongs falls back to the default 5, and 7 counts
    // as true. A relogon of 0:00 gives the slider minimum of 10, and seconds without minutes leave
    // the slider at its default of 40.
    const std::vector<Case> cases = {
        {"style 7 checks none", {{"AutoTrainType", 7}},
         [&] {
             // 7 matches none of the four style buttons, so all of them stay unchecked.
             return !rune->controlled->isChecked() && !rune->Aggressive->isChecked() &&
                    !rune->Accurate->isChecked() && !rune->Defensive->isChecked();
         }},
        {"relogon 0:00 is the slider's minimum", {{"RelogonMins", 0}, {"RelogonSecs", 0}},
         [&] { return rune->relogontrackbar->value() == 10; }},
        {"seconds alone change nothing", {{"RelogonSecs", 30}}, [&] { return rune->relogontrackbar->value() == 40; }},
        {"minute timer 1:20", {{"MinuteTimerMins", 1}, {"MinuteTimerSecs", 20}},
         [&] { return rune->Minutetimertrackbar->value() == 80; }},
        {"custom colour", {{"UseCustomColour", 1}},
         [&] { return rune->assaultcustomcolour->isChecked() && !rune->myenemy->isChecked(); }},
        {"auto attack off is assault", {{"AutoAttack", 0}},
         [&] { return rune->advancedauto->isChecked() && !rune->autoattackcheck->isChecked(); }},
        {"any non-zero is true", {{"CheckInvFull", 7}}, [&] { return rune->invfullcheck->isChecked(); }},
        {"a slider keeps to its range", {{"ActionSpeed", 99}}, [&] { return rune->speed->value() == 10; }},
        {"an index outside the list selects nothing", {{"AssaultEnemy", 400}},
         [&] { return rune->autoattacktype->currentIndex() == -1; }},
        {"a value of another type is missing", {{"ActionSpeed", "fast"}}, [&] { return rune->speed->value() == 5; }},
        {"server 2 is the pay server", {{"ServerType", 2}},
         [&] { return rune->payserver->isChecked() && !rune->freeserver->isChecked(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Each case starts from a file holding only its own values, so earlier cases cannot leak
        // into it.
        QFile::remove(QString::fromStdString(storedsettings::settingsFile()));
        store(c.values);
        loadsetup();
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(SettingsTest, ValuesThatAreNeverWrittenBack) {
    store({{"AutoTrainType", 7}, {"UseCustomColour", 1}});
    loadsetup();
    savesetup();
    // With no style checked, save leaves the older 7 in place. UseCustomColour is never written,
    // so its 1 also stays.
    EXPECT_EQ(stored("AutoTrainType").toInt(), 7);  // no style checked: the older value stays
    EXPECT_EQ(stored("UseCustomColour").toInt(), 1);
    EXPECT_EQ(stored("AutoAttack").toInt(), 0);     // "don't attack" is stored as assault

    QFile::remove(QString::fromStdString(storedsettings::settingsFile()));
    restart();
    // "Don't attack" has no stored value of its own. It is saved as AutoAttack 0, which loads back
    // as the advanced assault option.
    rune->chkDontAttack->setChecked(true);
    savesetup();
    // The file was removed first, so an absent key here shows that save never adds
    // UseCustomColour.
    EXPECT_FALSE(storedHas("UseCustomColour"));
    restart();
    loadsetup();
    EXPECT_TRUE(rune->advancedauto->isChecked());
}

TEST_F(SettingsTest, ReadAndWriteOrders) {
    const auto read = storedsettings::readOrder();
    const auto written = storedsettings::writeOrder();
    EXPECT_EQ(read.size(), 49u);
    EXPECT_EQ(written.size(), 50u);
    EXPECT_EQ(read.front(), "ActionSpeed");
    EXPECT_EQ(read.back(), "ShowLog");
    EXPECT_EQ(std::count(written.begin(), written.end(), "UseCustomColour"), 0);
    // Every read name except UseCustomColour appears exactly once among the written names.
    // UseCustomColour never appears there.
    for (const auto& name : read)
        if (name != "UseCustomColour") {
            EXPECT_EQ(std::count(written.begin(), written.end(), name), 1) << name;
        }
}
