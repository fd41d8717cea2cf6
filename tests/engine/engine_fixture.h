// A main window on the virtual desktop and clock, with the scripted user's
// hands and readers for what the window shows.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/wiring.h"
#include "support/freshengine.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        rune.reset();  // a case table may start over without tearing down
        desktop = testsupport::installFreshEngine();
    }
    void TearDown() override {
        rune.reset();
        testsupport::uninstallEngine();
    }
    TRune& makeRune() {
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        Randomize(7);
        return *rune;
    }

    // The user clicks the primary button at (x, y) at virtual time t.
    void userClickAt(std::int64_t t, int x, int y) {
        desktop->at(t, [this, x, y] {
            desktop->userMove(x, y);
            desktop->userButton(platform::MouseButton::Left, true);
        });
        desktop->at(t + 60, [this] { desktop->userButton(platform::MouseButton::Left, false); });
    }
    // The user holds the secondary button from t for held_ms.
    void userHoldSecondaryAt(std::int64_t t, std::int64_t held_ms) {
        desktop->at(t, [this] { desktop->userButton(platform::MouseButton::Right, true); });
        desktop->at(t + held_ms, [this] { desktop->userButton(platform::MouseButton::Right, false); });
    }
    void userTapKeyAt(std::int64_t t, platform::KeyCode key) {
        desktop->at(t, [this, key] { desktop->userKey(key, true); });
        desktop->at(t + 30, [this, key] { desktop->userKey(key, false); });
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        const QString text = rune->Logwin->toPlainText();
        if (text.isEmpty()) return lines;
        for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
        return lines;
    }
    // The log lines without their time stamps.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : logLines()) texts.push_back(line.substr(line.find("] ") + 2));
        return texts;
    }
    std::string status() const { return rune->instruct->text().toStdString(); }

    // Times of the synthetic primary-button presses.
    std::vector<std::int64_t> clickTimes() const {
        std::vector<std::int64_t> times;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            if (e.kind == platform::InputEvent::Kind::ButtonDown && e.button == platform::MouseButton::Left)
                times.push_back(e.time_ms);
        return times;
    }
    std::vector<platform::Point> clickPlaces() const {
        std::vector<platform::Point> places;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            if (e.kind == platform::InputEvent::Kind::ButtonDown && e.button == platform::MouseButton::Left)
                places.push_back({e.x, e.y});
        return places;
    }

    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
};
