// The main window and the permanent forms that hold stored settings, with a
// configuration file and a protection key of their own.
#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <vector>

#include "forms/forms_fixture.h"
#include "platform/dataprotection.h"
#include "services/storedsettings.h"

class SettingsTest : public FormsTest {
protected:
    void SetUp() override {
        storedsettings::setSettingsFile(folder.filePath("Grindolet.conf").toStdString());
        platform::setProtectionKeyFile(folder.filePath("keys/protection.key").toStdString());
        FormsTest::SetUp();
    }
    void TearDown() override {
        FormsTest::TearDown();
        storedsettings::setSettingsFile("");
        platform::setProtectionKeyFile("");
    }
    // A new run of the program: fresh forms and module state, the same files.
    void restart() {
        FormsTest::TearDown();
        FormsTest::SetUp();
    }

    // Writes stored values directly, as an earlier run (or an older program) left them.
    void store(const std::vector<std::pair<const char*, QVariant>>& values) {
        QSettings file(QString::fromStdString(storedsettings::settingsFile()), QSettings::IniFormat);
        file.beginGroup(storedsettings::kGroup);
        for (const auto& [name, value] : values) file.setValue(name, value);
    }
    QVariant stored(const char* name) const {
        QSettings file(QString::fromStdString(storedsettings::settingsFile()), QSettings::IniFormat);
        file.beginGroup(storedsettings::kGroup);
        return file.value(name);
    }
    bool storedHas(const char* name) const { return stored(name).isValid(); }

    QTemporaryDir folder;
};
