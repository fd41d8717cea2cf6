// One scene on a real X display: the game view shown in a real window under
// Xvfb, found by its title, looks pixel for pixel like the virtual rendering,
// and reacts to the real pointer the same way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"
#include "sim/qthost.h"
#include "sim/virtualhost.h"

namespace {

using platform::Point;
using platform::rgb;

const Point kOrigin{203, 117};

// A scene with something of each layer: ground, objects, a decoy pixel, the
// chat, the inventory and a hover text.
std::unique_ptr<sim::Game> makeScene() {
    auto game = std::make_unique<sim::Game>();
    sim::GameObject rock;
    rock.name = "rock";
    rock.kind = "rock";
    rock.behaviour = sim::Behaviour::Gather;
    rock.area = {300, 200, 322, 216};
    rock.colour = rgb(96, 80, 60);
    rock.hover = {"text:Mine Rock"};
    game->addObject(rock);
    sim::GameObject decoy = rock;
    decoy.name = "decoy";
    decoy.kind = "decoy";
    decoy.behaviour = sim::Behaviour::None;
    decoy.area = {120, 60, 140, 80};
    decoy.colour = rgb(105, 89, 69);
    decoy.hover = {};
    game->addObject(decoy);
    game->addPixel({60, 250}, rgb(128, 128, 128));
    game->say("Welcome to the game");
    for (const char* item : {"tin", "copper", "tin"}) game->addItem(item);
    game->setHoverDelay(150);
    return game;
}

// Waits real time while Qt handles the window's events, without spinning.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

int differences(const platform::Frame& a, const platform::Frame& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

struct State {
    const char* name;
    Point cursor;  // game view
};
const State kStates[] = {{"resting on the rock", {305, 205}}, {"on the inventory tab", {495, 20}}};

TEST(SimX11Test, TheSceneInARealWindowLooksLikeTheVirtualRendering) {
    // The reference: the same scene on the virtual desktop.
    std::vector<platform::Frame> reference;
    {
        auto desk = std::make_unique<platform::VirtualDesktop>();
        platform::VirtualDesktop& desktop = *desk;
        platform::install(std::move(desk));
        auto game = makeScene();
        {
            sim::VirtualHost host(desktop, *game, kOrigin);
            for (const State& s : kStates) {
                desktop.setCursorPos(kOrigin.x + s.cursor.x, kOrigin.y + s.cursor.y);
                desktop.runUntil(desktop.nowMs() + 500);
                platform::Frame f;
                desktop.capture(kOrigin.x, kOrigin.y, sim::kViewWidth, sim::kViewHeight, f);
                reference.push_back(f);
            }
        }
        platform::install(nullptr);
    }

    platform::install(platform::makeDefault());
    ASSERT_NE(platform::current().name(), "virtual");
    {
        auto game = makeScene();
        sim::QtHost host(*game, kOrigin, sim::kGameTitles[0]);
        platform::input().setCursorPos(5, 5);
        settle(400);

        // The program's way in: the window by its title, the 512 by 344 child inside.
        const auto top = platform::windows().topLevelByTitle(sim::kGameTitles[0]);
        ASSERT_EQ(top.size(), 1u);
        platform::Rect view{};
        for (const platform::WindowInfo& w : platform::windows().descendants(top[0].id))
            if (w.rect.width() == sim::kViewWidth && w.rect.height() == sim::kViewHeight) view = w.rect;
        EXPECT_EQ(view, (platform::Rect{kOrigin.x, kOrigin.y, kOrigin.x + 512, kOrigin.y + 344}));

        for (std::size_t i = 0; i < std::size(kStates); ++i) {
            SCOPED_TRACE(kStates[i].name);
            platform::input().setCursorPos(kOrigin.x + kStates[i].cursor.x, kOrigin.y + kStates[i].cursor.y);
            // The hover delay runs on the real clock; a loaded machine may take
            // longer to draw, so look again for a while before judging.
            int differing = -1;
            for (int round = 0; round < 20 && differing != 0; ++round) {
                settle(250);
                platform::Frame captured;
                ASSERT_TRUE(platform::screen().capture(kOrigin.x, kOrigin.y, sim::kViewWidth, sim::kViewHeight, captured));
                differing = differences(captured, reference[i]);
            }
            EXPECT_EQ(differing, 0);
        }
        EXPECT_TRUE(game->inventoryOpen());
    }
    platform::install(nullptr);
}

}  // namespace
