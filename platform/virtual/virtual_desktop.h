// A whole desktop in memory, for tests: a screen image, a window tree, a log
// of every synthetic input event with its virtual time, scripted user buttons
// and keys, scripted dialog answers, injectable read failures, and a virtual
// clock that jumps from one due alarm to the next.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct InputEvent {
    enum class Kind { Move, ButtonDown, ButtonUp, KeyDown, KeyUp };
    std::int64_t time_ms = 0;
    Kind kind = Kind::Move;
    int x = 0;  // cursor position when the event happened
    int y = 0;
    MouseButton button = MouseButton::Left;  // physical
    KeyCode key = 0;
    bool synthetic = true;  // false for the scripted user's own actions
    bool secret = false;    // a key of a secret text: shown masked
};

std::string describe(const InputEvent& event);

struct DialogRecord {
    std::int64_t time_ms = 0;
    std::string what;  // "message", "input", "file", "folder"
    std::string caption;
    std::string text;
};

// A run that does not end: the program went on far past the virtual time its
// test asked for, or spun without end after the application began ending or
// with the clock standing still. Thrown by the desktop's watch from inside the
// program's loop, so that the test fails at once instead of hanging.
class RunDidNotEnd : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The limits of the desktop's watch over a run that does not end; 0 leaves
// one out. The time the test asked for is the end of the runUntil under way
// or, once the application began ending, that moment.
struct RunWatch {
    std::int64_t pastAsked_ms = 0;       // virtual time beyond it
    std::int64_t roundsAfterEnding = 0;  // screen reads, message rounds and input events once ending
    std::int64_t roundsWhileStill = 0;   // the same while the virtual clock stands still
    // Questions of the buttons, the keys and the clock while the virtual
    // clock stands still: a loop that asks only those never moves time.
    std::int64_t asksWhileStill = 0;
};

class VirtualDesktop final : public Platform,
                             public Screen,
                             public Input,
                             public Windows,
                             public Clock,
                             public Dialogs,
                             public Shell,
                             public Sound {
public:
    VirtualDesktop(int width = 1280, int height = 1024);
    ~VirtualDesktop() override;

    // Platform
    Screen& screen() override { return *this; }
    Input& input() override { return *this; }
    Windows& windows() override { return *this; }
    Clock& clock() override { return *this; }
    Dialogs& dialogs() override { return *this; }
    std::string name() const override { return "virtual"; }
    Shell& shell() override { return *this; }
    Sound& sound() override { return *this; }

    // Shell and sound: recorded, never performed.
    bool open(const std::string& target, Failure failed) override;
    // What the shell does with what it is asked to open: takes it (the
    // default), refuses it at once, or takes it and reports the failure later,
    // from the Qt event loop.
    enum class ShellAnswer { Opens, Refuses, FailsLater };
    void setShellAnswer(ShellAnswer answer) { shellAnswer_ = answer; }
    bool playWave(const std::vector<std::uint8_t>& wave, bool waitToEnd) override;
    struct ShellRecord {
        std::int64_t time_ms = 0;
        std::string target;
    };
    struct SoundRecord {
        std::int64_t time_ms = 0;
        std::size_t bytes = 0;
        bool waitToEnd = false;
    };
    const std::vector<ShellRecord>& shellLog() const { return shellLog_; }
    const std::vector<SoundRecord>& soundLog() const { return soundLog_; }
    // Playing to the end takes the sound's length in virtual time when set.
    void setSoundDuration(std::function<std::int64_t(const std::vector<std::uint8_t>&)> fn) { soundDuration_ = std::move(fn); }
    // Called whenever a sound starts (after it is recorded), with its bytes.
    using SoundListener = std::function<void(const SoundRecord&, const std::vector<std::uint8_t>&)>;
    void setSoundListener(SoundListener fn) { soundListener_ = std::move(fn); }

    // Screen
    Colour readPixel(int x, int y) override;
    Colour readPixelAlternate(int x, int y) override;
    bool capture(int left, int top, int width, int height, Frame& out) override;
    // In place over the screen image when the order is colour references and
    // the rectangle lies on the screen; otherwise a copy in the chosen order
    // whose rows may run on over the screen's pixels right of the rectangle,
    // as a larger image's would.
    bool view(int left, int top, int width, int height, FrameView& out) override;
    int width() override { return image_.width; }
    int height() override { return image_.height; }
    int bitsPerPixel() override { return bitsPerPixel_; }

    // Input
    Point cursorPos() override { return cursor_; }
    void setCursorPos(int x, int y) override;
    void sendButton(MouseButton physical, bool down) override;
    void sendKey(KeyCode key, bool down) override;
    bool buttonHeld(MouseButton physical) override;
    bool buttonsSwapped() override { return swapped_; }
    std::uint16_t keyState(KeyCode key) override;
    void setSecretTyping(bool secret) override { secretTyping_ = secret; }
    // Wakes at the next due alarm (the scripted user's hand is one) or after
    // ms, whichever comes first: between alarms nothing can change.
    void idleUntilInput(int ms) override;

    // Windows
    std::vector<WindowInfo> topLevelByTitle(const std::string& title) override;
    std::vector<WindowInfo> descendants(WindowId window) override;
    // The program's own windows are Qt's shown top-level windows, standing at
    // their place behind every top-level window of the tree: the simulated
    // world is in front, where the user brought it to click in it.
    bool ownWindowAt(Point p) override;
    // The keyboard is the simulated world's unless the scripted user gave it
    // to the program's own window.
    bool ownWindowFocused() override { return ownFocused_; }
    void setOwnWindowFocused(bool focused) { ownFocused_ = focused; }

    // Clock
    double now() override;
    std::int64_t tickMs() override;
    AlarmId setAlarm(std::int64_t delay_ms, std::function<void()> fn) override;
    void cancelAlarm(AlarmId id) override;
    void handleOneMessage() override;
    void handleAllMessages() override;
    void idle(int ms) override;
    void block(int ms) override;
    void yieldProcessor() override {}
    bool applicationEnding() override { return ending_; }
    void setApplicationEnding(bool ending) override { ending_ = ending; }

    // Dialogs
    DialogButton message(const MessageRequest& request) override;
    bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::string fileDialog(const FileRequest& request) override;
    std::string folderDialog(const std::string& caption, const std::string& initialDir) override;

    // ---- test controls ----
    // The screen image; draw into it freely.
    Frame& image() { return image_; }
    void setPixel(int x, int y, Colour c);
    void fill(const Rect& r, Colour c);  // right and bottom exclusive
    void setBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
    // The order views hand out: colour references as the image holds them,
    // or an X server's 0x00RRGGBB (each pixel's top byte kept), so the
    // searches can be tested on both; and how many pixels a copy's rows run
    // on beyond the rectangle (0: rows follow each other, as in an X server's
    // shared memory).
    void setViewOrder(PixelOrder order, int rowPadding = 5) {
        viewOrder_ = order;
        viewPadding_ = rowPadding < 0 ? 0 : rowPadding;
    }
    // Called before every screen read or capture, so a scene can redraw what
    // depends on time or on the cursor.
    void setBeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }
    // Called each time the program handles its messages or idles.
    void setBeforeMessages(std::function<void()> hook) { beforeMessages_ = std::move(hook); }
    // The next n primary pixel reads fail (kInvalidColour); -1: every one.
    void failPixelReads(int n) { failReads_ = n; }
    int alternateReads() const { return alternateReads_; }
    int primaryReads() const { return primaryReads_; }
    int captures() const { return captures_; }

    // The user's own hands.
    void setSwapped(bool swapped) { swapped_ = swapped; }
    void userButton(MouseButton physical, bool down);
    void userKey(KeyCode key, bool down);
    void userMove(int x, int y);
    // Called after every input event, synthetic or the user's.
    void setInputListener(std::function<void(const InputEvent&)> fn) { listener_ = std::move(fn); }
    const std::vector<InputEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    std::vector<InputEvent> syntheticEvents() const;

    // Window tree; parent 0 makes a top-level window.
    WindowId addWindow(WindowId parent, const std::string& title, const Rect& rect);
    void removeWindow(WindowId id);

    // Virtual time.
    std::int64_t nowMs() const { return now_ms_; }
    // The date and time at virtual millisecond 0 (days since 30 Dec 1899).
    void setStartDate(double days) { start_date_ = days; }
    double startDate() const { return start_date_; }
    // Runs fn at virtual time t_ms (absolute).
    AlarmId at(std::int64_t t_ms, std::function<void()> fn);
    // The same for something the outside world does (a user's hand): it
    // happens on time even while the program blocks without handling messages.
    AlarmId atWorld(std::int64_t t_ms, std::function<void()> fn);
    // At t_ms the application starts ending, so that every wait returns.
    void endAt(std::int64_t t_ms);
    // Runs due alarms up to t_ms, idling between them.
    void runUntil(std::int64_t t_ms);
    // The test itself runs the clock on to t_ms through blocking calls
    // outside runUntil: the watch measures them from there.
    void expectRunTo(std::int64_t t_ms) { lastAsked_ms_ = std::max(lastAsked_ms_, t_ms); }

    // The watch: while on, every screen read, message round, input event and
    // wait checks the limits and throws RunDidNotEnd past one of them, once;
    // the unwinding program may then go on reading freely.
    void watch(const RunWatch& limits);
    void unwatch() { watching_ = false; }
    bool watching() const { return watching_; }
    std::size_t pendingAlarms() const { return alarms_.size(); }
    // Times the clock found nothing at all to wait for.
    int stalls() const { return stalls_; }

    // Dialog scripting: answers are taken in order; without one, a message
    // answers its first button, an input box and file dialogs cancel.
    struct DialogAnswer {
        DialogButton button = DialogButton::Ok;
        bool accept = true;
        std::string text;
    };
    void queueAnswer(DialogAnswer answer) { answers_.push_back(std::move(answer)); }
    // Called whenever a dialog is shown (after it is recorded).
    void setDialogListener(std::function<void(const DialogRecord&)> fn) { dialogListener_ = std::move(fn); }
    const std::vector<DialogRecord>& dialogLog() const { return dialogLog_; }

private:
    struct Window {
        WindowId id = 0;
        WindowId parent = 0;
        std::string title;
        Rect rect;
    };
    struct KeyLatch {
        bool held = false;
        bool pressedSince = false;
    };

    void record(InputEvent::Kind kind, MouseButton button, KeyCode key, bool synthetic);
    void setButton(MouseButton physical, bool down, bool synthetic);
    void setKey(KeyCode key, bool down, bool synthetic);
    bool fireNextDue(std::int64_t limit_ms);
    using Alarms = std::map<std::pair<std::int64_t, AlarmId>, std::function<void()>>;  // by (due, id)
    // Takes the alarm out of every record, moves time forward to it and runs it.
    void fire(Alarms::iterator it);
    void pumpQt();
    void checkWatch();
    void checkAsk();
    void collectDescendants(WindowId id, std::vector<WindowInfo>& out) const;
    DialogAnswer takeAnswer(bool& had);
    void noteDialog(const std::string& what, const std::string& caption, const std::string& text);

    Frame image_;
    int bitsPerPixel_ = 32;
    PixelOrder viewOrder_ = PixelOrder::ColourRef;
    int viewPadding_ = 5;  // odd by default, so rows are never a whole number of vectors apart
    std::vector<std::uint32_t> viewCopy_;
    std::function<void()> beforeRead_;
    std::function<void()> beforeMessages_;
    int failReads_ = 0;
    int alternateReads_ = 0;
    int primaryReads_ = 0;
    int captures_ = 0;

    Point cursor_;
    bool swapped_ = false;
    bool synthButtons_[3] = {false, false, false};
    bool userButtons_[3] = {false, false, false};
    std::map<KeyCode, KeyLatch> keys_;
    bool secretTyping_ = false;
    std::function<void(const InputEvent&)> listener_;
    std::vector<InputEvent> events_;

    std::vector<Window> windows_;
    WindowId nextWindow_ = 1;
    bool ownFocused_ = false;

    std::int64_t now_ms_ = 0;
    double start_date_ = 46027.375;  // Monday 5 January 2026, 09:00
    bool ending_ = false;
    Alarms alarms_;
    std::map<AlarmId, std::int64_t> alarmDue_;
    std::set<AlarmId> worldAlarms_;
    AlarmId nextAlarm_ = 1;
    int stalls_ = 0;

    RunWatch watchLimits_;
    bool watching_ = false;
    std::int64_t askedUntil_ms_ = -1;  // the end of the runUntil under way
    // Outside a runUntil: the latest time the test ran the clock to or set
    // something for (at, endAt, expectRunTo), or when the watch began (a
    // blocking call the test makes itself goes from there).
    std::int64_t lastAsked_ms_ = 0;
    std::int64_t askedAt_ms_ = -1;
    std::int64_t asksWhileStill_ = 0;
    std::int64_t endingSeen_ms_ = -1;
    std::int64_t roundsAfterEnding_ = 0;
    std::int64_t stillSince_ms_ = -1;
    std::int64_t roundsWhileStill_ = 0;

    std::vector<ShellRecord> shellLog_;
    ShellAnswer shellAnswer_ = ShellAnswer::Opens;
    std::vector<SoundRecord> soundLog_;
    std::function<std::int64_t(const std::vector<std::uint8_t>&)> soundDuration_;
    SoundListener soundListener_;
    std::deque<DialogAnswer> answers_;
    std::function<void(const DialogRecord&)> dialogListener_;
    std::vector<DialogRecord> dialogLog_;
};

}  // namespace platform
