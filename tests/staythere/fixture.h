// The main window and the StayThere set-up form on the virtual desktop and clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/staythereunit.h"
#include "support/virtualdesktop.h"

class StayThereTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModuleState();
        links = EngineLinks{};
        desktop = testsupport::installVirtualDesktop();
        rune = std::make_unique<TRune>();
        Rune = rune.get();
        form = std::make_unique<TStaytheresetup>();
        Staytheresetup = form.get();
    }
    void TearDown() override {
        Staytheresetup = nullptr;
        form.reset();
        Rune = nullptr;
        rune.reset();
        links = EngineLinks{};
        platform::install(nullptr);
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
    std::unique_ptr<TStaytheresetup> form;
};
