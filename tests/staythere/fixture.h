// The main window and the StayThere set-up form on the virtual desktop and clock.
#pragma once

#include <memory>

#include "engine/engine_fixture.h"
#include "runs/staythereunit.h"
#include "services/wiring.h"

class StayThereTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        form = std::make_unique<TStaytheresetup>();
        Staytheresetup = form.get();
    }
    void TearDown() override {
        Staytheresetup = nullptr;
        form.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<TStaytheresetup> form;
};
