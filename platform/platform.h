// The one door to the operating system. Everything outside platform/ talks to
// the screen, the input devices, the window list, the clock and the user's
// dialogs only through these interfaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

class Screen {
public:
    virtual ~Screen() = default;
    // One pixel; kInvalidColour when the read fails. Black outside the screen.
    virtual Colour readPixel(int x, int y) = 0;
    // The fallback reader: slower, separate path to the same pixel.
    virtual Colour readPixelAlternate(int x, int y) = 0;
    // Copies the screen rectangle (left, top, width, height) into out, which
    // is resized to fit. Pixels outside the screen come back black. Returns
    // false when the capture failed (out is then all black).
    virtual bool capture(int left, int top, int width, int height, Frame& out) = 0;
    // The same pixels for one scan, left where the backend holds them when it
    // can (no copy, no conversion): out gives their order and row stride and
    // stays valid until this screen's next capture or view. The default is a
    // capture into a copy of the screen's own.
    virtual bool view(int left, int top, int width, int height, FrameView& out);
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int bitsPerPixel() = 0;

private:
    Frame viewCopy_;
};

class Input {
public:
    virtual ~Input() = default;
    virtual Point cursorPos() = 0;
    virtual void setCursorPos(int x, int y) = 0;
    // Synthetic events address physical buttons.
    virtual void sendButton(MouseButton physical, bool down) = 0;
    virtual void sendKey(KeyCode key, bool down) = 0;
    // Physical button held now (synthetic or real).
    virtual bool buttonHeld(MouseButton physical) = 0;
    // The user has exchanged the primary and secondary buttons.
    virtual bool buttonsSwapped() = 0;
    // kKeyHeld | kKeyPressedSince bits for the watched keys (F11, F12, Shift);
    // each query consumes the "pressed since" latch of that key.
    virtual std::uint16_t keyState(KeyCode key) = 0;
    // While set, the keys sent are a secret (a password): a backend that
    // records what is typed shows them masked. Real desktops record nothing.
    virtual void setSecretTyping(bool secret) { (void)secret; }
    // Idles until a button or key event arrives, ms milliseconds have passed
    // or the application is ending, handling messages meanwhile. May return
    // early: callers look at what they wait for and call again. A backend
    // that cannot wake on input idles a single millisecond.
    virtual void idleUntilInput(int ms);
};

class Windows {
public:
    virtual ~Windows() = default;
    // Top-level windows whose title is exactly the given text.
    virtual std::vector<WindowInfo> topLevelByTitle(const std::string& title) = 0;
    // Every descendant of a window (children, their children, ...), in tree order.
    virtual std::vector<WindowInfo> descendants(WindowId window) = 0;
    // True when the topmost top-level window at the screen point is one of
    // this program's own (a click there reaches the program, not another one).
    virtual bool ownWindowAt(Point p) = 0;
    // True when a key typed now would reach one of this program's own
    // windows: one of them has the keyboard focus, or, where the keys follow
    // the pointer, the pointer is over one.
    virtual bool ownWindowFocused() = 0;
};

using AlarmId = std::uint64_t;

// All engine time. The real clock follows the wall clock and Qt's event loop;
// the virtual clock jumps from one due alarm to the next.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time in the settings' date format: whole days counted
    // from 30 Dec 1899, the time of day as the fraction.
    virtual double now() = 0;
    // Milliseconds on a monotonic scale.
    virtual std::int64_t tickMs() = 0;
    // A one-shot alarm, called from message handling once delay_ms has passed.
    virtual AlarmId setAlarm(std::int64_t delay_ms, std::function<void()> fn) = 0;
    virtual void cancelAlarm(AlarmId id) = 0;
    // Handles one message, idling until one arrives when none is waiting.
    virtual void handleOneMessage() = 0;
    // Handles every message that is waiting, without idling.
    virtual void handleAllMessages() = 0;
    // Idles up to ms milliseconds, handling what arrives meanwhile.
    virtual void idle(int ms) = 0;
    // Blocks for ms milliseconds without handling any message.
    virtual void block(int ms) = 0;
    // Gives the processor away once (a zero-length sleep).
    virtual void yieldProcessor() = 0;
    virtual bool applicationEnding() = 0;
    virtual void setApplicationEnding(bool ending) = 0;
};

enum class DialogKind { Information, Warning, Error, Confirmation };
enum class DialogButton { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageRequest {
    DialogKind kind = DialogKind::Information;
    std::string caption;
    std::string text;
    std::vector<DialogButton> buttons{DialogButton::Ok};
};

struct FileRequest {
    std::string caption;
    std::string filter;       // e.g. "Bitmaps (*.bmp)"
    std::string initialDir;
    std::string defaultName;
    bool save = false;
};

// Message boxes, questions, input boxes and file dialogs: the real backend
// shows them, the virtual one records the text and answers from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual DialogButton message(const MessageRequest& request) = 0;
    // Returns false when the user cancelled; value holds the default on entry.
    virtual bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // Empty when the user cancelled.
    virtual std::string fileDialog(const FileRequest& request) = 0;
    virtual std::string folderDialog(const std::string& caption, const std::string& initialDir) = 0;
};

// The shell's "open": web links, mail links, folders, files and programs.
class Shell {
public:
    // Runs on the main thread when the handler that took an opening reports
    // afterwards that it could not open it.
    using Failure = std::function<void()>;
    virtual ~Shell() = default;
    // Opens a document, link or program with the desktop's handler; false when
    // nothing could take it. A handler that took it may still fail: failed
    // then runs later (never after a false).
    virtual bool open(const std::string& target, Failure failed = {}) = 0;
};

// Sound output for alarms.
class Sound {
public:
    virtual ~Sound() = default;
    // Plays a wave file's bytes to its end (blocking) or in the background.
    virtual bool playWave(const std::vector<std::uint8_t>& wave, bool waitToEnd) = 0;
};

// What the program holds down: the buttons and keys it pressed and has not
// released.
struct HeldInput {
    std::vector<MouseButton> buttons;
    std::vector<KeyCode> keys;
    bool empty() const { return buttons.empty() && keys.empty(); }
};

class Platform {
public:
    virtual ~Platform() = default;
    // Releases these buttons and keys through a connection of its own, from
    // any thread, for when the thread that pressed them cannot be asked to.
    // A desktop that ends with the process has nothing to do.
    virtual void letGoFromAnyThread(const HeldInput& held) { (void)held; }
    virtual Screen& screen() = 0;
    virtual Input& input() = 0;
    virtual Windows& windows() = 0;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual std::string name() const = 0;
    // Real desktops share one implementation of these; the virtual desktop records them.
    virtual Shell& shell();
    virtual Sound& sound();
};

// The desktop's own shell, the one real backends share.
Shell& desktopShell();

// The platform in use. Installing replaces (and destroys) the previous one.
Platform& current();
void install(std::unique_ptr<Platform> platform);
bool installed();
// True once the application is ending; false while no platform is installed
// (work on a worker thread may outlive it).
bool ending();

// Chooses the backend from GRINDOLET_PLATFORM ("x11", "virtual"); X11 by default.
std::unique_ptr<Platform> makeDefault();

// Empty when the backend makeDefault would choose can be used; otherwise one
// line for the user saying why not. Touches no window and needs no Qt.
std::string desktopProblem();

// Every synthetic input of the program passes through this gate over the
// current platform's input. Once the application is ending nothing new goes
// out (no move, press or key), and a button or key the program still holds
// down is released at once, so no button is left down.
class InputGate final : public Input {
public:
    Point cursorPos() override;
    void setCursorPos(int x, int y) override;
    void sendButton(MouseButton physical, bool down) override;
    void sendKey(KeyCode key, bool down) override;
    bool buttonHeld(MouseButton physical) override;
    bool buttonsSwapped() override;
    std::uint16_t keyState(KeyCode key) override;
    void setSecretTyping(bool secret) override;
    void idleUntilInput(int ms) override;

    // Releases every button and key the program pressed and has not released.
    void releaseHeld();
    // Forgets what is held (a new platform was installed).
    void reset();
    // What the program holds now. Safe from any thread.
    HeldInput held() const;

private:
    // True when nothing new may go out; releases what is held first.
    bool closed();

    std::atomic<bool> buttonsDown_[3] = {false, false, false};
    mutable std::mutex keysMutex_;  // keysDown_ is read from other threads too
    std::vector<KeyCode> keysDown_;
};

InputGate& inputGate();

// The application starts ending: every wait returns at once from now on, no
// synthetic input goes out, and what the program holds down is released.
void beginEnding();

// The engine's work beats here: every read of the screen (a pixel, a capture,
// a view) counts, so that the freeze watch can tell a task that is busy for
// long without handling messages from a program that stands still. Safe from
// any thread.
void beatProgress() noexcept;
std::uint64_t progressBeats() noexcept;

// The current platform's screen, counting each read as a beat of progress,
// also when the caller keeps the reference for a whole search.
Screen& screen();

// Shorthands.
inline Input& input() { return inputGate(); }
inline Windows& windows() { return current().windows(); }
inline Clock& clock() { return current().clock(); }
inline Dialogs& dialogs() { return current().dialogs(); }
inline Shell& shell() { return current().shell(); }
inline Sound& sound() { return current().sound(); }

// A plain information message with an OK button, waiting until it is closed.
inline void showMessage(const std::string& text, const std::string& caption = "Grindolet") {
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    dialogs().message(request);
}

}  // namespace platform
