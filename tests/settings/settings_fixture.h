// The main window and the permanent forms that hold stored settings, on the
// virtual desktop, with a configuration file and a protection key of their own.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "engine/runeunit.h"
#include "platform/dataprotection.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "services/settingsunit.h"
#include "services/storedsettings.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::install(std::make_unique<platform::VirtualDesktop>());
        storedsettings::setSettingsFile(folder.filePath("Grindolet.conf").toStdString());
        platform::setProtectionKeyFile(folder.filePath("keys/protection.key").toStdString());
        createForms();
    }
    void TearDown() override {
        destroyForms();
        storedsettings::setSettingsFile("");
        platform::setProtectionKeyFile("");
        platform::install(nullptr);
    }

    // A new run of the program: fresh forms and module state.
    void createForms() {
        resetModuleState();
        links = EngineLinks{};
        rune = std::make_unique<TRune>();
        bankrunform = std::make_unique<Tbankrun>();
        bankrun = bankrunform.get();
        bonecollectorform = std::make_unique<Tbonecollector>();
        bonecollector = bonecollectorform.get();
        settingsform = std::make_unique<TSettings>();
        Settings = settingsform.get();
    }
    void destroyForms() {
        Settings = nullptr;
        settingsform.reset();
        bonecollector = nullptr;
        bonecollectorform.reset();
        bankrun = nullptr;
        bankrunform.reset();
        rune.reset();
        links = EngineLinks{};
    }
    void restart() {
        destroyForms();
        createForms();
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
    std::unique_ptr<TRune> rune;
    std::unique_ptr<Tbankrun> bankrunform;
    std::unique_ptr<Tbonecollector> bonecollectorform;
    std::unique_ptr<TSettings> settingsform;
};
