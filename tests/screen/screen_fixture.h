// A virtual desktop to draw test screens on, and small drawing helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "screen/picture.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { useDesktop(640, 480); }
    void TearDown() override {
        resetEngineState();
        platform::install(nullptr);
    }
    void useDesktop(int width, int height) {
        auto d = std::make_unique<platform::VirtualDesktop>(width, height);
        desk = d.get();
        platform::install(std::move(d));
    }
    // Copies a picture onto the screen at (x, y); pixels equal to skip are left alone.
    void draw(const Picture& pic, int x, int y, platform::Colour skip = 0xFFFFFFFFu) {
        for (int py = 0; py < pic.height; ++py)
            for (int px = 0; px < pic.width; ++px)
                if (pic.at(px, py) != skip) desk->setPixel(x + px, y + py, pic.at(px, py));
    }
    platform::VirtualDesktop* desk = nullptr;
};

// A picture of one colour.
inline Picture flatPicture(int width, int height, platform::Colour c) {
    Picture p;
    p.reset(0, 0, width, height);
    for (auto& px : p.pixels) px = c;
    return p;
}
