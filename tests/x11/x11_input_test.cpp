// Synthetic input on a real X server: clicks arrive at the right place with
// the right button, the pointer mapping decides physical versus logical
// buttons, key taps between two polls are latched once.
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <utility>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "x11_test_display.h"

namespace {

using platform::MouseButton;

// Puts the pointer mapping back however the test ends.
class PointerMappingGuard {
public:
    explicit PointerMappingGuard(Display* display) : display_(display), saved_(256) {
        saved_.resize(static_cast<std::size_t>(XGetPointerMapping(display_, saved_.data(), 256)));
    }
    ~PointerMappingGuard() { restore(); }
    void swapPrimaryAndSecondary() {
        std::vector<unsigned char> map = saved_;
        std::swap(map[0], map[2]);
        ASSERT_EQ(XSetPointerMapping(display_, map.data(), static_cast<int>(map.size())), MappingSuccess);
    }
    void restore() { XSetPointerMapping(display_, saved_.data(), static_cast<int>(saved_.size())); }

private:
    Display* display_;
    std::vector<unsigned char> saved_;
};

class X11InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = testx::makeBackend();
        target = std::make_unique<testx::TestWindow>(display, 0, kLeft, kTop, 200, 100);
        target->selectInput(ButtonPressMask | ButtonReleaseMask | ExposureMask);
        target->show();
    }
    platform::Input& input() { return backend->input(); }

    // Sends a press and a release of the physical button at (x, y) and checks
    // what the window received and what the backend reports in between.
    void clickAndExpect(MouseButton physical, unsigned logical, int x, int y) {
        input().setCursorPos(x, y);
        EXPECT_EQ(input().cursorPos(), (platform::Point{x, y}));
        input().sendButton(physical, true);
        const auto press = display.waitFor(target->id(), ButtonPress);
        ASSERT_TRUE(press) << "no ButtonPress";
        EXPECT_EQ(press->xbutton.button, logical);
        EXPECT_EQ(press->xbutton.x, x - kLeft);
        EXPECT_EQ(press->xbutton.y, y - kTop);
        EXPECT_EQ(press->xbutton.x_root, x);
        EXPECT_EQ(press->xbutton.y_root, y);
        for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
            EXPECT_EQ(input().buttonHeld(b), b == physical) << "while held, button " << static_cast<int>(b);
        input().sendButton(physical, false);
        const auto release = display.waitFor(target->id(), ButtonRelease);
        ASSERT_TRUE(release) << "no ButtonRelease";
        EXPECT_EQ(release->xbutton.button, logical);
        EXPECT_FALSE(input().buttonHeld(physical));
    }

    static constexpr int kLeft = 400, kTop = 300;
    testx::TestDisplay display;
    std::unique_ptr<platform::Platform> backend;
    std::unique_ptr<testx::TestWindow> target;
};

TEST_F(X11InputTest, ClicksArriveWithTheirButtonAtTheCursor) {
    PointerMappingGuard mapping(display.get());
    mapping.restore();  // plain mapping 1, 2, 3 whatever an earlier run left
    ASSERT_FALSE(input().buttonsSwapped());
    const struct {
        MouseButton button;
        unsigned x11Button;
        int x, y;
    } cases[] = {{MouseButton::Left, 1, 450, 340}, {MouseButton::Middle, 2, 401, 301}, {MouseButton::Right, 3, 599, 399}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "X button " << c.x11Button);
        clickAndExpect(c.button, c.x11Button, c.x, c.y);
    }
}

TEST_F(X11InputTest, SwappedButtonsFollowThePointerMapping) {
    PointerMappingGuard mapping(display.get());
    mapping.swapPrimaryAndSecondary();
    EXPECT_TRUE(input().buttonsSwapped());
    // Synthetic events address physical buttons: the physical left one now
    // arrives as logical button 3, and is still reported as the left one held.
    clickAndExpect(MouseButton::Left, 3, 500, 350);
    clickAndExpect(MouseButton::Right, 1, 510, 360);
    mapping.restore();
    EXPECT_FALSE(input().buttonsSwapped());
    clickAndExpect(MouseButton::Left, 1, 520, 370);
}

// The user's own hand (another client's events here): waits poll the
// buttons every millisecond, and every press and release must show at once,
// also right after a poll that found the button up.
TEST_F(X11InputTest, ButtonsPressedElsewhereAreSeenAtOnce) {
    PointerMappingGuard mapping(display.get());
    mapping.restore();
    for (const auto& [physical, x11Button] :
         {std::pair{MouseButton::Right, 3u}, std::pair{MouseButton::Left, 1u}, std::pair{MouseButton::Right, 3u}}) {
        SCOPED_TRACE(testing::Message() << "X button " << x11Button);
        EXPECT_FALSE(input().buttonHeld(physical));
        XTestFakeButtonEvent(display.get(), x11Button, True, CurrentTime);
        XSync(display.get(), False);
        EXPECT_TRUE(input().buttonHeld(physical));
        EXPECT_TRUE(input().buttonHeld(physical));
        XTestFakeButtonEvent(display.get(), x11Button, False, CurrentTime);
        XSync(display.get(), False);
        EXPECT_FALSE(input().buttonHeld(physical));
    }
}

TEST_F(X11InputTest, KeyTapBetweenTwoQueriesIsSeenOnce) {
    using platform::kKeyHeld;
    using platform::kKeyPressedSince;
    namespace key = platform::key;
    const struct {
        const char* name;
        platform::KeyCode key;
        KeySym keysym;
    } keys[] = {{"F12", key::F12, XK_F12}, {"F11", key::F11, XK_F11}, {"Shift", key::Shift, XK_Shift_L}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        input().keyState(k.key);  // starts from a clear latch

        // Our own tap.
        input().sendKey(k.key, true);
        input().sendKey(k.key, false);
        EXPECT_EQ(input().keyState(k.key), kKeyPressedSince);
        EXPECT_EQ(input().keyState(k.key), 0);

        // A tap by someone else (the user's keyboard) is latched as well.
        const ::KeyCode code = XKeysymToKeycode(display.get(), k.keysym);
        XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
        XSync(display.get(), False);
        EXPECT_EQ(input().keyState(k.key), kKeyPressedSince);
        EXPECT_EQ(input().keyState(k.key), 0);

        // Held across queries: pressed once, held while down.
        input().sendKey(k.key, true);
        EXPECT_EQ(input().keyState(k.key), kKeyHeld | kKeyPressedSince);
        EXPECT_EQ(input().keyState(k.key), kKeyHeld);
        input().sendKey(k.key, false);
        EXPECT_EQ(input().keyState(k.key), 0);
    }

    // Other keys do not touch the latches.
    input().keyState(key::F12);
    input().sendKey('a', true);
    input().sendKey('a', false);
    input().sendKey(key::F11, true);
    input().sendKey(key::F11, false);
    EXPECT_EQ(input().keyState(key::F12), 0);
    EXPECT_EQ(input().keyState(key::F11), kKeyPressedSince);
}

TEST_F(X11InputTest, CharactersOnTheShiftedLevelAreSentWithShift) {
    target->selectInput(KeyPressMask | KeyReleaseMask | ExposureMask);
    XSetInputFocus(display.get(), target->id(), RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
    for (const platform::KeyCode c : {platform::KeyCode{'a'}, platform::KeyCode{'A'}, platform::KeyCode{'!'}}) {
        SCOPED_TRACE(static_cast<char>(c));
        input().sendKey(c, true);
        input().sendKey(c, false);
        std::string typed;
        while (const auto press = display.waitFor(target->id(), KeyPress, 500)) {
            char text[8] = {};
            XKeyEvent event = press->xkey;
            if (XLookupString(&event, text, sizeof text, nullptr, nullptr) > 0) typed += text;
        }
        EXPECT_EQ(typed, std::string(1, static_cast<char>(c)));
        EXPECT_EQ(input().keyState(platform::key::Shift) & platform::kKeyHeld, 0) << "Shift left held";
    }
    XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
}

// Letting go on the connection kept for it (as the end signals' thread does) lets
// go of the keys and also of the Shift that sending a shifted character added.
TEST_F(X11InputTest, LettingGoOnTheReleaseConnectionAlsoLetsGoOfAnAddedShift) {
    const auto serverHolds = [&](KeySym keysym) {
        char keys[32] = {};
        XQueryKeymap(display.get(), keys);
        const ::KeyCode code = XKeysymToKeycode(display.get(), keysym);
        return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    };
    input().sendKey(platform::KeyCode{'A'}, true);
    ASSERT_TRUE(serverHolds(XK_a));
    ASSERT_TRUE(serverHolds(XK_Shift_L)) << "the shifted character went without Shift";
    platform::HeldInput held;
    held.keys = {platform::KeyCode{'A'}};
    backend->letGoFromAnyThread(held);
    EXPECT_FALSE(serverHolds(XK_a));
    EXPECT_FALSE(serverHolds(XK_Shift_L));
    // However the test went, nothing stays down for the next one.
    for (const KeySym keysym : {XK_a, XK_Shift_L})
        XTestFakeKeyEvent(display.get(), XKeysymToKeycode(display.get(), keysym), False, CurrentTime);
    XSync(display.get(), False);
}

}  // namespace
