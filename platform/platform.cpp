#include "platform/platform.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/virtual/virtual_desktop.h"

#ifdef GRINDOLET_HAVE_X11
#include "platform/x11/x11_platform.h"
#endif

namespace platform {

namespace {
// The slot and the gate are never destroyed: exit() runs the handlers of the
// end (which let go through them, from another thread too) after the statics
// made later than the handlers' registration are gone.
std::unique_ptr<Platform>& slot() {
    static auto& instance = *new std::unique_ptr<Platform>;
    return instance;
}
}  // namespace

Platform& current() {
    if (!slot()) install(makeDefault());
    return *slot();
}

void install(std::unique_ptr<Platform> platform) {
    inputGate().reset();
    slot() = std::move(platform);
}

bool installed() { return slot() != nullptr; }
bool ending() { return installed() && clock().applicationEnding(); }

namespace {
std::atomic<std::uint64_t> beats{0};
}  // namespace

void beatProgress() noexcept { beats.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t progressBeats() noexcept { return beats.load(std::memory_order_relaxed); }

namespace {
// Passes every call to the screen installed at the time of the call.
class CountingScreen final : public Screen {
public:
    Colour readPixel(int x, int y) override {
        beatProgress();
        return current().screen().readPixel(x, y);
    }
    Colour readPixelAlternate(int x, int y) override {
        beatProgress();
        return current().screen().readPixelAlternate(x, y);
    }
    bool capture(int left, int top, int width, int height, Frame& out) override {
        beatProgress();
        return current().screen().capture(left, top, width, height, out);
    }
    bool view(int left, int top, int width, int height, FrameView& out) override {
        beatProgress();
        return current().screen().view(left, top, width, height, out);
    }
    int width() override { return current().screen().width(); }
    int height() override { return current().screen().height(); }
    int bitsPerPixel() override { return current().screen().bitsPerPixel(); }
};
}  // namespace

Screen& screen() {
    static CountingScreen counting;
    return counting;
}

namespace {
int indexOf(MouseButton button) { return static_cast<int>(button); }
}  // namespace

InputGate& inputGate() {
    static auto& gate = *new InputGate;
    return gate;
}

void beginEnding() {
    current().clock().setApplicationEnding(true);
    inputGate().releaseHeld();
}

bool Screen::view(int left, int top, int width, int height, FrameView& out) {
    const bool ok = capture(left, top, width, height, viewCopy_);
    out = viewCopy_.view();
    return ok;
}

bool InputGate::closed() {
    if (!current().clock().applicationEnding()) return false;
    releaseHeld();
    return true;
}

void InputGate::releaseHeld() {
    // What is being let go counts as held until its release has gone out: an
    // end at once from another thread meanwhile (the X server standing still
    // under this release) lets go of it too.
    Input& raw = current().input();
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        if (!buttonsDown_[indexOf(button)]) continue;
        raw.sendButton(button, false);
        buttonsDown_[indexOf(button)] = false;
    }
    std::vector<KeyCode> keys;
    {
        const std::lock_guard lock(keysMutex_);
        keys = keysDown_;
    }
    for (KeyCode key : keys) {
        raw.sendKey(key, false);
        const std::lock_guard lock(keysMutex_);
        std::erase(keysDown_, key);
    }
}

void InputGate::reset() {
    for (auto& down : buttonsDown_) down = false;
    const std::lock_guard lock(keysMutex_);
    keysDown_.clear();
}

HeldInput InputGate::held() const {
    HeldInput held;
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        if (buttonsDown_[indexOf(button)]) held.buttons.push_back(button);
    const std::lock_guard lock(keysMutex_);
    held.keys = keysDown_;
    return held;
}

Point InputGate::cursorPos() { return current().input().cursorPos(); }

void InputGate::setCursorPos(int x, int y) {
    if (closed()) return;
    current().input().setCursorPos(x, y);
}

void InputGate::sendButton(MouseButton physical, bool down) {
    // After the close the release of a press already sent has gone out with releaseHeld.
    if (closed()) return;
    // A press counts as held from before it goes out, a release only after.
    if (down) buttonsDown_[indexOf(physical)] = true;
    current().input().sendButton(physical, down);
    if (!down) buttonsDown_[indexOf(physical)] = false;
}

void InputGate::sendKey(KeyCode key, bool down) {
    if (closed()) return;
    if (down) {
        const std::lock_guard lock(keysMutex_);
        std::erase(keysDown_, key);
        keysDown_.push_back(key);
    }
    current().input().sendKey(key, down);
    if (!down) {
        const std::lock_guard lock(keysMutex_);
        std::erase(keysDown_, key);
    }
}

bool InputGate::buttonHeld(MouseButton physical) { return current().input().buttonHeld(physical); }
bool InputGate::buttonsSwapped() { return current().input().buttonsSwapped(); }
std::uint16_t InputGate::keyState(KeyCode key) { return current().input().keyState(key); }
void InputGate::setSecretTyping(bool secret) { current().input().setSecretTyping(secret); }

void InputGate::idleUntilInput(int ms) {
    if (current().clock().applicationEnding()) return;
    current().input().idleUntilInput(ms);
}

void Input::idleUntilInput(int ms) { current().clock().idle(ms > 0 ? 1 : 0); }

namespace {
constexpr const char* kNoDisplay = "Cannot open the X display (is DISPLAY set?)";

bool virtualChosen() {
    const char* choice = std::getenv("GRINDOLET_PLATFORM");
    return choice != nullptr && std::string(choice) == "virtual";
}
}  // namespace

std::string desktopProblem() {
    if (virtualChosen()) return {};
#ifdef GRINDOLET_HAVE_X11
    if (x11DisplayReachable()) return {};
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return kNoDisplay;
    return std::string("Cannot open the X display \"") + display + "\" (is DISPLAY right?)";
#else
    return {};
#endif
}

std::unique_ptr<Platform> makeDefault() {
    if (virtualChosen()) return std::make_unique<VirtualDesktop>();
#ifdef GRINDOLET_HAVE_X11
    if (auto x11 = makeX11Platform()) return x11;
    throw std::runtime_error(kNoDisplay);
#else
    return std::make_unique<VirtualDesktop>();
#endif
}

}  // namespace platform
