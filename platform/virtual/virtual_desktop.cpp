#include "platform/virtual/virtual_desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <sstream>

namespace platform {

namespace {
// The enum's value as an array index: Left 0, Right 1, Middle 2.
int index(MouseButton b) { return static_cast<int>(b); }
const char* buttonName(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return "left";
        case MouseButton::Right: return "right";
        case MouseButton::Middle: return "middle";
    }
    // Reached only for a value outside the enum.
    return "?";
}
}  // namespace

// Gives a line such as "1500 user left down 10,20" or "1500 key down *". Only events not sent by
// the program carry "user ", and a secret key event shows "*" instead of its code.
std::string describe(const InputEvent& e) {
    std::ostringstream s;
    s << e.time_ms << ' ' << (e.synthetic ? "" : "user ");
    switch (e.kind) {
        case InputEvent::Kind::Move: s << "move " << e.x << ',' << e.y; break;
        case InputEvent::Kind::ButtonDown: s << buttonName(e.button) << " down " << e.x << ',' << e.y; break;
        case InputEvent::Kind::ButtonUp: s << buttonName(e.button) << " up " << e.x << ',' << e.y; break;
        case InputEvent::Kind::KeyDown: s << "key down "; break;
        case InputEvent::Kind::KeyUp: s << "key up "; break;
    }
    if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp) {
        if (e.secret) s << '*';
        else s << e.key;
    }
    return s.str();
}

// The screen starts at the origin, all black; a negative size becomes 0 through Frame::reset.
VirtualDesktop::VirtualDesktop(int width, int height) { image_.reset(0, 0, width, height); }

VirtualDesktop::~VirtualDesktop() = default;

// ---- screen ----

Colour VirtualDesktop::readPixel(int x, int y) {
    ++primaryReads_;
    // A positive failReads_ fails that many reads, and a negative one fails every read. A failed
    // read is still counted, but it returns before checkWatch and beforeRead_.
    if (failReads_ != 0) {
        if (failReads_ > 0) --failReads_;
        return kInvalidColour;
    }
    checkWatch();
    if (beforeRead_) beforeRead_();
    return image_.atScreen(x, y);
}

// Never fails, and is counted apart from the primary reads.
Colour VirtualDesktop::readPixelAlternate(int x, int y) {
    ++alternateReads_;
    checkWatch();
    if (beforeRead_) beforeRead_();
    return image_.atScreen(x, y);
}

bool VirtualDesktop::capture(int left, int top, int width, int height, Frame& out) {
    ++captures_;
    checkWatch();
    if (beforeRead_) beforeRead_();
    // The visible part of the block, clipped to the screen; for example left -2 and width 5 on a
    // screen 10 wide give columns 0 to 3.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + std::max(width, 0), image_.width);
    const int y1 = std::min(top + std::max(height, 0), image_.height);
    if (wholeOnScreen(left, top, width, height, image_.width, image_.height)) {
        // All on the screen: the rows are appended as they are, so no pixel
        // is cleared first and the frame's memory is reused.
        out.left = left;
        out.top = top;
        out.width = width;
        out.height = height;
        out.pixels.clear();
        for (int y = y0; y < y1; ++y) out.pixels.insert(out.pixels.end(), image_.row(y) + x0, image_.row(y) + x1);
        return true;
    }
    // reset zero-fills the frame; each visible row then lands at column x0 - left, so with left -2
    // screen column 0 becomes frame column 2.
    out.reset(left, top, width, height);  // black off the screen
    for (int y = y0; y < y1; ++y) {
        std::copy(image_.row(y) + x0, image_.row(y) + x1, &out.at(x0 - left, y - top));
    }
    return true;
}

bool VirtualDesktop::view(int left, int top, int width, int height, FrameView& out) {
    ++captures_;
    checkWatch();
    if (beforeRead_) beforeRead_();
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Only a ColourRef block wholly on the screen points straight into the image, with the image
    // width as stride. Any other block is built in viewCopy_, which the next view call overwrites.
    if (viewOrder_ == PixelOrder::ColourRef && wholeOnScreen(left, top, width, height, image_.width, image_.height)) {
        out = {left, top, width, height, image_.width, viewOrder_, image_.row(top) + left};
        return true;
    }
    // The padding columns past width are read from the screen like the others, so they hold real
    // pixels, or black where they fall off the screen.
    const int stride = width + viewPadding_;
    viewCopy_.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride; ++x) {
            const Colour c = image_.atScreen(left + x, top + y);
            viewCopy_[static_cast<std::size_t>(y) * stride + x] =
                viewOrder_ == PixelOrder::ColourRef ? c : swapRedBlue(c) | (c & 0xFF000000u);
        }
    out = {left, top, width, height, stride, viewOrder_, viewCopy_.data()};
    return true;
}

void VirtualDesktop::setPixel(int x, int y, Colour c) {
    // A write off the screen does nothing.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    image_.at(x, y) = c;
}

void VirtualDesktop::fill(const Rect& r, Colour c) {
    // Right and bottom are exclusive, and the rectangle is clipped to the screen.
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image_.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image_.width); ++x) image_.at(x, y) = c;
}

// ---- input ----

void VirtualDesktop::record(InputEvent::Kind kind, MouseButton button, KeyCode key, bool synthetic) {
    InputEvent e;
    e.time_ms = now_ms_;
    e.kind = kind;
    e.x = cursor_.x;
    e.y = cursor_.y;
    e.button = button;
    e.key = key;
    e.synthetic = synthetic;
    // Only the program's own key events are hidden, and only while secretTyping_ is set.
    e.secret = synthetic && secretTyping_ && (kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp);
    events_.push_back(e);
    // The listener sees the event before checkWatch may throw.
    if (listener_) listener_(e);
    checkWatch();
}

void VirtualDesktop::setCursorPos(int x, int y) {
    // The cursor is clamped onto the screen; a move records Left and key 0 only as filler.
    cursor_ = {std::clamp(x, 0, image_.width - 1), std::clamp(y, 0, image_.height - 1)};
    record(InputEvent::Kind::Move, MouseButton::Left, 0, true);
}

void VirtualDesktop::userMove(int x, int y) {
    cursor_ = {std::clamp(x, 0, image_.width - 1), std::clamp(y, 0, image_.height - 1)};
    record(InputEvent::Kind::Move, MouseButton::Left, 0, false);
}

void VirtualDesktop::setButton(MouseButton physical, bool down, bool synthetic) {
    (synthetic ? synthButtons_ : userButtons_)[index(physical)] = down;
    record(down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, physical, 0, synthetic);
}

void VirtualDesktop::sendButton(MouseButton physical, bool down) { setButton(physical, down, true); }
void VirtualDesktop::userButton(MouseButton physical, bool down) { setButton(physical, down, false); }

bool VirtualDesktop::buttonHeld(MouseButton physical) {
    checkAsk();
    return synthButtons_[index(physical)] || userButtons_[index(physical)];
}

void VirtualDesktop::setKey(KeyCode key, bool down, bool synthetic) {
    // pressedSince is set by a press and stays set after the release until keyState reads it.
    KeyLatch& latch = keys_[key];
    if (down) latch.pressedSince = true;
    latch.held = down;
    record(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, MouseButton::Left, key, synthetic);
}

void VirtualDesktop::sendKey(KeyCode key, bool down) { setKey(key, down, true); }
void VirtualDesktop::userKey(KeyCode key, bool down) { setKey(key, down, false); }

// A key pressed and released before the query answers 0x0001; a key still held answers 0x8001 the
// first time, then 0x8000.
std::uint16_t VirtualDesktop::keyState(KeyCode key) {
    checkAsk();
    KeyLatch& latch = keys_[key];
    std::uint16_t state = 0;
    if (latch.held) state |= kKeyHeld;
    if (latch.pressedSince) state |= kKeyPressedSince;
    latch.pressedSince = false;
    return state;
}

std::vector<InputEvent> VirtualDesktop::syntheticEvents() const {
    std::vector<InputEvent> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out), [](const InputEvent& e) { return e.synthetic; });
    return out;
}

// ---- windows ----

bool VirtualDesktop::ownWindowAt(Point p) {
    // A virtual top-level window under the point wins and gives false. Otherwise the point is
    // tested against the visible Qt top-level windows of this process. Without a QGuiApplication
    // the answer is false.
    if (QGuiApplication::instance() == nullptr) return false;
    for (const Window& w : windows_)
        if (w.parent == 0 && p.x >= w.rect.left && p.x < w.rect.right && p.y >= w.rect.top && p.y < w.rect.bottom)
            return false;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->frameGeometry().contains(p.x, p.y)) return true;
    return false;
}

WindowId VirtualDesktop::addWindow(WindowId parent, const std::string& title, const Rect& rect) {
    // Parent 0 makes a window top-level.
    const WindowId id = nextWindow_++;
    windows_.push_back({id, parent, title, rect});
    return id;
}

void VirtualDesktop::removeWindow(WindowId id) {
    std::vector<WindowId> doomed{id};
    // doomed grows while it is walked, so it ends up holding every descendant; an index is used
    // because push_back can move the elements.
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (const Window& w : windows_)
            if (w.parent == doomed[i]) doomed.push_back(w.id);
    std::erase_if(windows_, [&](const Window& w) { return std::find(doomed.begin(), doomed.end(), w.id) != doomed.end(); });
}

std::vector<WindowInfo> VirtualDesktop::topLevelByTitle(const std::string& title) {
    std::vector<WindowInfo> out;
    for (const Window& w : windows_)
        if (w.parent == 0 && w.title == title) out.push_back({w.id, w.title, w.rect});
    return out;
}

// Depth first: each child is followed by its own descendants.
void VirtualDesktop::collectDescendants(WindowId id, std::vector<WindowInfo>& out) const {
    for (const Window& w : windows_) {
        if (w.parent != id) continue;
        out.push_back({w.id, w.title, w.rect});
        collectDescendants(w.id, out);
    }
}

std::vector<WindowInfo> VirtualDesktop::descendants(WindowId window) {
    std::vector<WindowInfo> out;
    collectDescendants(window, out);
    return out;
}

// ---- clock ----

double VirtualDesktop::now() {
    checkAsk();
    // The clock counted in days: for example 43200000 ms adds 0.5 to start_date_.
    return start_date_ + static_cast<double>(now_ms_) / 86400000.0;
}

std::int64_t VirtualDesktop::tickMs() {
    checkAsk();
    return now_ms_;
}

AlarmId VirtualDesktop::setAlarm(std::int64_t delay_ms, std::function<void()> fn) {
    const AlarmId id = nextAlarm_++;
    // A negative delay is due now; equal due times fire in the order they were set, through the id
    // in the key. alarmDue_ lets cancelAlarm find the key from the id.
    const std::int64_t due = now_ms_ + std::max<std::int64_t>(delay_ms, 0);
    alarms_.emplace(std::make_pair(due, id), std::move(fn));
    alarmDue_[id] = due;
    return id;
}

// The test's absolute-time alarms; a time already past is due at once.
AlarmId VirtualDesktop::at(std::int64_t t_ms, std::function<void()> fn) {
    // What the test sets for a time (the user's hand, the end) is a time it
    // runs the clock to.
    lastAsked_ms_ = std::max(lastAsked_ms_, t_ms);
    return setAlarm(t_ms - now_ms_, std::move(fn));
}

AlarmId VirtualDesktop::atWorld(std::int64_t t_ms, std::function<void()> fn) {
    // World alarms also fire during block(), when no message is handled.
    const AlarmId id = at(t_ms, std::move(fn));
    worldAlarms_.insert(id);
    return id;
}

void VirtualDesktop::endAt(std::int64_t t_ms) {
    at(t_ms, [this] { ending_ = true; });
}

void VirtualDesktop::cancelAlarm(AlarmId id) {
    // An unknown, fired or cancelled id is ignored.
    auto it = alarmDue_.find(id);
    if (it == alarmDue_.end()) return;
    alarms_.erase({it->second, id});
    alarmDue_.erase(it);
    worldAlarms_.erase(id);
}

// Fires the earliest alarm if it is due at or before limit_ms, moving time
// forward to it. Returns whether one fired.
bool VirtualDesktop::fireNextDue(std::int64_t limit_ms) {
    if (alarms_.empty() || alarms_.begin()->first.first > limit_ms) return false;
    fire(alarms_.begin());
    return true;
}

// The alarm is taken out before fn runs, so fn may set or cancel alarms, its own id included. The
// clock never goes back.
void VirtualDesktop::fire(Alarms::iterator it) {
    const auto [due, id] = it->first;
    auto fn = std::move(it->second);
    alarms_.erase(it);
    alarmDue_.erase(id);
    worldAlarms_.erase(id);
    now_ms_ = std::max(now_ms_, due);
    fn();
}

void VirtualDesktop::pumpQt() {
    checkWatch();
    if (beforeMessages_) beforeMessages_();
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

// Fires one alarm due now; failing that, it jumps the clock to the earliest alarm and fires it.
void VirtualDesktop::handleOneMessage() {
    pumpQt();
    if (fireNextDue(now_ms_)) return;
    if (alarms_.empty()) {
        // Nothing could ever arrive: end rather than hang the test.
        ++stalls_;
        ending_ = true;
        return;
    }
    fireNextDue(alarms_.begin()->first.first);
}

void VirtualDesktop::handleAllMessages() {
    pumpQt();
    // Only what is due now; alarms set meanwhile for "now" wait for the next call.
    const std::int64_t limit = now_ms_;
    // The guard stops after 100000 alarms, so an alarm that keeps setting one for now cannot hang
    // the call.
    int guard = 0;
    while (guard++ < 100000 && fireNextDue(limit)) {
    }
}

void VirtualDesktop::idle(int ms) {
    pumpQt();
    const std::int64_t target = now_ms_ + std::max(ms, 0);
    // Stops firing once the run is ending, but the clock still moves on to target.
    while (!ending_ && fireNextDue(target)) {
    }
    now_ms_ = std::max(now_ms_, target);
}

void VirtualDesktop::idleUntilInput(int ms) {
    pumpQt();
    const std::int64_t target = now_ms_ + std::max(ms, 0);
    // At least a millisecond on, as a millisecond's idling would, so that an
    // alarm that keeps re-arming itself for "now" cannot hold time still.
    std::int64_t wake = target;
    // For example, at now 100 with target 150: an alarm at 100 wakes at 101, one at 120 wakes at
    // 120, and no alarm wakes at 150.
    if (!alarms_.empty()) wake = std::min(target, std::max(now_ms_ + 1, alarms_.begin()->first.first));
    while (!ending_ && fireNextDue(wake)) {
    }
    now_ms_ = std::max(now_ms_, wake);
}

void VirtualDesktop::block(int ms) {
    checkWatch();
    const std::int64_t target = now_ms_ + std::max(ms, 0);
    // No message is handled, but the world's own timed doings still happen.
    for (;;) {
        // The scan restarts from the earliest alarm each round and steps over due alarms that are
        // not the world's; those stay pending.
        auto it = alarms_.begin();
        while (it != alarms_.end() && it->first.first <= target && worldAlarms_.count(it->first.second) == 0) ++it;
        if (it == alarms_.end() || it->first.first > target) break;
        fire(it);
    }
    now_ms_ = std::max(now_ms_, target);
}

void VirtualDesktop::runUntil(std::int64_t t_ms) {
    // The time asked for is this call's while it lasts, however it is left.
    struct Asked {
        // The destructor restores the outer asked time even when a RunDidNotEnd thrown inside
        // unwinds the call.
        std::int64_t& until;
        std::int64_t before;
        ~Asked() { until = before; }
    } asked{askedUntil_ms_, askedUntil_ms_};
    askedUntil_ms_ = t_ms;
    lastAsked_ms_ = std::max(lastAsked_ms_, t_ms);
    // Unlike idle, this goes on after ending_ is set.
    while (fireNextDue(t_ms)) {
    }
    now_ms_ = std::max(now_ms_, t_ms);
}

// ---- the watch ----

void VirtualDesktop::watch(const RunWatch& limits) {
    watchLimits_ = limits;
    // -1 marks "not seen yet" for the times the checks compare against.
    watching_ = true;
    endingSeen_ms_ = -1;
    roundsAfterEnding_ = 0;
    stillSince_ms_ = -1;
    roundsWhileStill_ = 0;
    lastAsked_ms_ = std::max(lastAsked_ms_, now_ms_);
    askedAt_ms_ = -1;
    asksWhileStill_ = 0;
}

void VirtualDesktop::checkWatch() {
    if (!watching_) return;
    const std::int64_t now = now_ms_;
    const RunWatch& w = watchLimits_;
    std::string why;
    // Rounds are counted per clock value; any move of the clock starts the count again.
    if (now != stillSince_ms_) {
        stillSince_ms_ = now;
        roundsWhileStill_ = 0;
    }
    if (w.roundsWhileStill > 0 && ++roundsWhileStill_ > w.roundsWhileStill)
        why = std::to_string(w.roundsWhileStill) + " reads and message rounds with the clock standing at " +
              std::to_string(now) + " ms";
    // A blocking call the test makes itself, outside runUntil, is measured
    // from the latest time the test ran the clock to.
    const std::int64_t asked = askedUntil_ms_ >= 0 ? askedUntil_ms_ : lastAsked_ms_;
    if (w.pastAsked_ms > 0 && now - asked > w.pastAsked_ms)
        why = "at " + std::to_string(now) + " ms it went on " + std::to_string(now - asked) + " ms past the " +
              std::to_string(asked) + " ms its test ran the clock to" +
              (askedUntil_ms_ >= 0 ? "" : " (called outside runUntil)");
    if (ending_) {
        if (endingSeen_ms_ < 0) endingSeen_ms_ = now;
        ++roundsAfterEnding_;
        // The ending is measured from the first check that saw it, in rounds and in milliseconds.
        if ((w.roundsAfterEnding > 0 && roundsAfterEnding_ > w.roundsAfterEnding) ||
            (w.pastAsked_ms > 0 && now - endingSeen_ms_ > w.pastAsked_ms))
            why = "still going at " + std::to_string(now) + " ms, " + std::to_string(now - endingSeen_ms_) +
                  " ms and " + std::to_string(roundsAfterEnding_) +
                  " reads and message rounds after the application began ending at " +
                  std::to_string(endingSeen_ms_) + " ms";
    }
    // When several limits are passed, the one tested last gives the reason.
    if (why.empty()) return;
    watching_ = false;  // once: the unwinding program may read again
    throw RunDidNotEnd("the run did not end: " + why);
}

void VirtualDesktop::checkAsk() {
    if (!watching_ || watchLimits_.asksWhileStill <= 0) return;
    // Asks are counted per clock value, in the same way as rounds.
    if (now_ms_ != askedAt_ms_) {
        askedAt_ms_ = now_ms_;
        asksWhileStill_ = 0;
    }
    if (++asksWhileStill_ <= watchLimits_.asksWhileStill) return;
    watching_ = false;  // once, as checkWatch
    throw RunDidNotEnd("the run did not end: it asked the buttons, the keys or the clock " +
                       std::to_string(watchLimits_.asksWhileStill) + " times with the clock standing at " +
                       std::to_string(now_ms_) + " ms");
}

// ---- dialogs ----

VirtualDesktop::DialogAnswer VirtualDesktop::takeAnswer(bool& had) {
    // Answers are used in the order queued, one per dialog.
    had = !answers_.empty();
    if (!had) return {};
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

void VirtualDesktop::noteDialog(const std::string& what, const std::string& caption, const std::string& text) {
    dialogLog_.push_back({now_ms_, what, caption, text});
    if (dialogListener_) dialogListener_(dialogLog_.back());
}

DialogButton VirtualDesktop::message(const MessageRequest& request) {
    noteDialog("message", request.caption, request.text);
    bool had = false;
    DialogAnswer a = takeAnswer(had);
    // With no answer queued, the first button offered is chosen, or Ok when none is offered.
    if (!had) return request.buttons.empty() ? DialogButton::Ok : request.buttons.front();
    return a.button;
}

bool VirtualDesktop::inputBox(const std::string& caption, const std::string& prompt, std::string& value) {
    noteDialog("input", caption, prompt);
    bool had = false;
    DialogAnswer a = takeAnswer(had);
    // No answer, or a refused one, leaves value unchanged.
    if (!had || !a.accept) return false;
    value = a.text;
    return true;
}

std::string VirtualDesktop::fileDialog(const FileRequest& request) {
    noteDialog("file", request.caption, request.filter);
    bool had = false;
    DialogAnswer a = takeAnswer(had);
    // An empty name stands for a cancelled dialog.
    return had && a.accept ? a.text : std::string();
}

std::string VirtualDesktop::folderDialog(const std::string& caption, const std::string& initialDir) {
    noteDialog("folder", caption, initialDir);
    bool had = false;
    DialogAnswer a = takeAnswer(had);
    return had && a.accept ? a.text : std::string();
}

// ---- shell and sound ----

bool VirtualDesktop::open(const std::string& target, Failure failed) {
    // Every open is logged, even one that is refused.
    shellLog_.push_back({now_ms_, target});
    if (shellAnswer_ == ShellAnswer::Refuses) return false;
    // FailsLater still answers true; the failure callback runs at a later round of Qt events, for
    // example in pumpQt.
    if (shellAnswer_ == ShellAnswer::FailsLater && failed && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(failed), Qt::QueuedConnection);
    return true;
}

bool VirtualDesktop::playWave(const std::vector<std::uint8_t>& wave, bool waitToEnd) {
    soundLog_.push_back({now_ms_, wave.size(), waitToEnd});
    if (soundListener_) soundListener_(soundLog_.back(), wave);
    // Waiting for the sound blocks for its length, so only world alarms fire meanwhile.
    if (waitToEnd && soundDuration_) block(static_cast<int>(soundDuration_(wave)));
    return true;
}

}  // namespace platform
