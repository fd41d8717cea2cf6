// The permanent forms on the virtual desktop and clock, beside a main window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "services/settingsunit.h"
#include "services/wiring.h"
#include "support/freshengine.h"

// SetUp installs a fresh engine, links the forms, then builds the main window and the three forms
// and points the shared pointers bankrun, bonecollector and Settings at them; TearDown undoes this
// in reverse.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = testsupport::installFreshEngine();
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        bankrunform = std::make_unique<Tbankrun>();
        bankrun = bankrunform.get();
        bonecollectorform = std::make_unique<Tbonecollector>();
        bonecollector = bonecollectorform.get();
        settingsform = std::make_unique<TSettings>();
        Settings = settingsform.get();
    }
    void TearDown() override {
        // Each shared pointer is cleared before its form is destroyed, so it never points at a
        // destroyed form.
        Settings = nullptr;
        settingsform.reset();
        bonecollector = nullptr;
        bonecollectorform.reset();
        bankrun = nullptr;
        bankrunform.reset();
        rune.reset();
        // The engine is removed last, after every form and the main window are gone.
        testsupport::uninstallEngine();
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
    std::unique_ptr<Tbankrun> bankrunform;
    std::unique_ptr<Tbonecollector> bonecollectorform;
    std::unique_ptr<TSettings> settingsform;
};
