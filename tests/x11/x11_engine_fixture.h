// The main window on a real X server: the engine's state fresh, the X11
// backend installed, the forms wired, and the engine's state fresh again after.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "services/wiring.h"
#include "x11_test_display.h"

namespace testx {

class EngineOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
        platform::install(makeBackend());
        wiring::linkforms();
        rune = std::make_unique<TRune>();
    }
    void TearDown() override {
        rune.reset();
        links = EngineLinks{};
        platform::install(nullptr);
    }
    std::unique_ptr<TRune> rune;
};

}  // namespace testx
