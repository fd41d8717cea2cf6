// The engine's click primitives on the X11 backend end in real clicks.
#include <gtest/gtest.h>

#include "engine/runeunit.h"
#include "x11_test_display.h"

namespace {

class X11EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModuleState();
        platform::install(testx::makeBackend());
        target.selectInput(ButtonPressMask | ButtonReleaseMask | ExposureMask);
        target.show();
        rune = std::make_unique<TRune>();
    }
    void TearDown() override {
        rune.reset();
        platform::install(nullptr);
    }
    testx::TestDisplay display;
    testx::TestWindow target{display, 0, 300, 200, 200, 150};
    std::unique_ptr<TRune> rune;
};

TEST_F(X11EngineTest, MouseclickAndMoverightclickClickTheTestWindow) {
    ASSERT_FALSE(swapbuttons);
    const struct {
        const char* name;
        std::function<void()> click;
        unsigned button;
        int x, y;
    } cases[] = {
        {"mouseclick", [&] { rune->mouseclick(350, 260); }, 1, 350, 260},
        {"moverightclick", [&] { rune->moverightclick(420, 300); }, 3, 420, 300},
        {"mouseclick in place", [&] { rune->mouseclick(0, 0); }, 1, 420, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.click();
        const auto press = display.waitFor(target.id(), ButtonPress);
        const auto release = display.waitFor(target.id(), ButtonRelease);
        ASSERT_TRUE(press && release);
        EXPECT_EQ(press->xbutton.button, c.button);
        EXPECT_EQ(release->xbutton.button, c.button);
        EXPECT_EQ(press->xbutton.x_root, c.x);
        EXPECT_EQ(press->xbutton.y_root, c.y);
    }
}

}  // namespace
