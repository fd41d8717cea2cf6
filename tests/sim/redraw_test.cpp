// The simulated game redraws only what changed since the last read: after
// every kind of change, what the program captures is exactly what a full
// drawing of the same game shows, so no kept picture can go stale.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/virtual/virtual_desktop.h"
#include "sim/game.h"
#include "sim/virtualhost.h"
#include "support/virtualdesktop.h"

namespace {

using platform::Point;
using platform::rgb;

// Every object is a 20 by 16 box at `at` in one colour, giving tin after 1000 ms, with its hover
// as one picture name.
sim::GameObject thing(const std::string& name, sim::Behaviour behaviour, Point at, const std::string& hover) {
    sim::GameObject o;
    o.name = name;
    o.kind = name;
    o.behaviour = behaviour;
    o.area = {at.x, at.y, at.x + 20, at.y + 16};
    o.colour = rgb(96, 80, 60);
    o.hover = {hover};
    o.gives = "tin";
    o.action_ms = 1000;
    return o;
}

// Everything a case does to the game goes to both games alike, with the
// desktop's clock moved on by `later`.
struct Play {
    // Takes milliseconds; the twin's Play moves the desktop clock, and the shown game's does
    // nothing.
    std::function<void(int)> later;
};
using Step = std::function<void(sim::Game&, const Play&)>;

struct Change {
    const char* name;
    Step before;  // the scene as the first read sees it
    Step change;  // what happens before the second read
};

constexpr Point kRock{100, 100};
constexpr Point kTree{200, 120};
constexpr Point kGround{50, 250};
// Five pixels inside each box, so the cursor is over the object rather than on its edge.
constexpr Point kRockInside{kRock.x + 5, kRock.y + 5};
constexpr Point kTreeInside{kTree.x + 5, kTree.y + 5};

void scene(sim::Game& g, const Play&) {
    // The rock's hover text is long so that the tree's short one, drawn after it, must erase the
    // rest.
    g.addObject(thing("rock", sim::Behaviour::Gather, kRock, "text:Mine Rock Of A Long And Winding Name"));
    g.addObject(thing("tree", sim::Behaviour::Gather, kTree, "text:Chop"));
    sim::GameObject banker = thing("banker", sim::Behaviour::Banker, {300, 260}, "text:Talk");
    banker.busy = 1;
    g.addObject(banker);
    g.addItem("clay");
    g.addItem("soft_clay");
}
// Waits the game's hover delay plus 50 ms, so the hover text is up when the step ends.
void restOn(sim::Game& g, const Play& p, Point at) {
    g.mouseMove(at);
    p.later(g.hoverDelay() + 50);
}
Step then(Step a, Step b) {
    return [a, b](sim::Game& g, const Play& p) {
        a(g, p);
        b(g, p);
    };
}

const Change kChanges[] = {
    {"the hover text comes up", scene, [](sim::Game& g, const Play& p) { restOn(g, p, kRockInside); }},
    {"the hover text goes", then(scene, [](sim::Game& g, const Play& p) { restOn(g, p, kRockInside); }),
     [](sim::Game& g, const Play&) { g.mouseMove(kGround); }},
    {"a short hover text follows a long one",
     then(scene, [](sim::Game& g, const Play& p) { restOn(g, p, kRockInside); }),
     [](sim::Game& g, const Play& p) { restOn(g, p, kTreeInside); }},
    {"a hover text at a place of its own goes",
     then(scene,
          [](sim::Game& g, const Play& p) {
              // With the text drawn away from the cursor, its removal must clear a place far from
              // the mouse.
              g.object("tree")->hoverAt = {150, 200};
              restOn(g, p, kTreeInside);
          }),
     [](sim::Game& g, const Play&) { g.mouseMove(kGround); }},
    {"an object moves under its hover text",
     then(scene, [](sim::Game& g, const Play& p) { restOn(g, p, kRockInside); }),
     [](sim::Game& g, const Play&) { g.moveObject("rock", {30, 40}); }},
    {"an object is exhausted", scene, [](sim::Game& g, const Play&) { g.exhaust("tree"); }},
    {"the inventory opens", scene, [](sim::Game& g, const Play&) { g.mouseMove(sim::Game::kInventoryTab); }},
    {"an item arrives in the open inventory",
     then(scene, [](sim::Game& g, const Play&) { g.mouseMove(sim::Game::kInventoryTab); }),
     [](sim::Game& g, const Play&) { g.addItem("tin"); }},
    {"an item's hover text gives way to a longer one",
     then(scene,
          [](sim::Game& g, const Play& p) {
              g.mouseMove(sim::Game::kInventoryTab);
              const platform::Rect slot = sim::Game::slotRect(0);
              restOn(g, p, {slot.left + 5, slot.top + 5});
          }),
     [](sim::Game& g, const Play& p) {
         const platform::Rect slot = sim::Game::slotRect(1);
         restOn(g, p, {slot.left + 5, slot.top + 5});
     }},
    {"a chat line", scene, [](sim::Game& g, const Play&) { g.say("Hello there"); }},
    {"the flicker turns",
     then(scene,
          [](sim::Game& g, const Play&) {
              // The change step waits 100 ms, the same number given here, and the case needs the
              // picture to differ after that wait.
              g.setFlicker(rgb(255, 0, 0), rgb(0, 0, 255), 100);
              g.mouseMove(kGround);
          }),
     [](sim::Game&, const Play& p) { p.later(100); }},
    {"the flickering pixel follows the cursor",
     then(scene,
          [](sim::Game& g, const Play&) {
              g.setFlicker(rgb(255, 0, 0), rgb(0, 0, 255), 100);
              g.mouseMove(kGround);
          }),
     [](sim::Game& g, const Play&) { g.mouseMove({kGround.x + 7, kGround.y + 3}); }},
    {"the banker is busy, then no longer",
     then(scene,
          [](sim::Game& g, const Play& p) {
              g.mouseMove({305, 265});
              // A left press at (305,265), inside the banker's box from (300,260); the change then
              // waits 3000 ms.
              g.mouseButton(true, true);
              p.later(700);
          }),
     [](sim::Game&, const Play& p) { p.later(3000); }},
    {"the game logs off", then(scene, [](sim::Game& g, const Play& p) { restOn(g, p, kRockInside); }),
     [](sim::Game& g, const Play&) { g.logOff(); }},
};

// origin: where the view lies on the 1280 by 1024 screen (partly off it at the right and bottom).
class RedrawTest : public ::testing::TestWithParam<Point> {
protected:
    // A fresh virtual desktop per test; TearDown installs nullptr so no later test sees it.
    void SetUp() override {
        desktop = testsupport::installVirtualDesktop();
    }
    void TearDown() override { platform::install(nullptr); }
    // The view as the program captures it, clipped to the screen.
    platform::Frame read() {
        platform::Frame f;
        desktop->capture(GetParam().x, GetParam().y, sim::kViewWidth, sim::kViewHeight, f);
        return f;
    }
    platform::VirtualDesktop* desktop = nullptr;
};

TEST_P(RedrawTest, EveryChangeIsSeenByTheNextRead) {
    const Point origin = GetParam();
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        // One game shown and read before and after the change; its twin is
        // drawn whole only after it, as the truth.
        sim::Game shown;
        sim::Game twin;
        const Play play{[this](int ms) { desktop->runUntil(desktop->nowMs() + ms); }};
        sim::VirtualHost host(*desktop, shown, origin);
        // The twin has no host to feed it the cursor, so it gets the desktop cursor's place in
        // view coordinates.
        twin.mouseMove({desktop->cursorPos().x - origin.x, desktop->cursorPos().y - origin.y});
        auto both = [&](const Step& step) {
            // The clock moves once, for both games.
            step(shown, Play{[](int) {}});
            // Running the shown game first puts its changes in place before the twin's later calls
            // move the clock.
            step(twin, play);
        };
        both(c.before);
        const platform::Frame before = read();
        both(c.change);
        const platform::Frame after = read();

        platform::Frame truth;
        twin.render(truth);
        int wrong = 0;
        int differsFromBefore = 0;
        for (int y = 0; y < sim::kViewHeight; ++y)
            for (int x = 0; x < sim::kViewWidth; ++x) {
                // With origin (800,700), the 512 by 344 view reaches x 1312 and y 1044, so 32
                // columns at the right and 20 rows at the bottom are skipped.
                const bool onScreen = origin.x + x < desktop->image().width && origin.y + y < desktop->image().height;
                if (!onScreen) continue;
                wrong += after.at(x, y) != truth.at(x, y);
                differsFromBefore += after.at(x, y) != before.at(x, y);
            }
        EXPECT_EQ(wrong, 0) << "pixels that differ from a whole drawing";
        // Without this, a change that never reached the captured view would pass the first check
        // unnoticed.
        EXPECT_GT(differsFromBefore, 0) << "the change shows nowhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, RedrawTest, ::testing::Values(Point{137, 91}, Point{800, 700}),
                         [](const ::testing::TestParamInfo<Point>& info) {
                             // The name is chosen from x alone, since the two origins differ
                             // there.
                             return info.param.x == 137 ? std::string("OnScreen") : std::string("PartlyOffScreen");
                         });

}  // namespace
