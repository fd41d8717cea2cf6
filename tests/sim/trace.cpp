/*
 * Records a simulated run as timestamped lines and keeps only the kinds chosen at construction.
 * The event callbacks onInput, onDialog, onSound, onUser and note first poll the status line and
 * the Start button, so a change made before an event is traced ahead of it. attach hooks the main
 * window through a signal on the log document, the caption signal, and event filters whose paint
 * events trigger polls; detach removes these hooks after one last poll. Listeners run after their
 * line is traced, and polling_ stops a listener's reaction from starting a nested status poll.
 */
#include "sim/trace.h"

#include <QEvent>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>

#include "engine/runeunit.h"
#include "platform/qt/wave.h"

namespace sim {

std::string keyName(platform::KeyCode key) {
    namespace k = platform::key;
    // Function keys are taken as consecutive codes: F1 + 11 gives "F12".
    if (key >= k::F1 && key < k::F1 + 24) return "F" + std::to_string(key - k::F1 + 1);
    switch (key) {
        case k::Enter: return "Enter";
        case k::Tab: return "Tab";
        case k::Escape: return "Escape";
        case k::Backspace: return "Backspace";
        case k::Delete: return "Delete";
        case k::Shift: return "Shift";
        case k::Control: return "Control";
        case k::Alt: return "Alt";
        case k::Left: return "Left";
        case k::Right: return "Right";
        case k::Up: return "Up";
        case k::Down: return "Down";
        case k::Home: return "Home";
        case k::End: return "End";
        case k::PageUp: return "PageUp";
        case k::PageDown: return "PageDown";
        case k::Insert: return "Insert";
        // Space is named here because the printable range below starts above 32.
        case ' ': return "Space";
        default: break;
    }
    // Codes 33 to 126 print as the character itself; any other code prints in decimal, so 200
    // gives "U+200".
    if (key > 32 && key < 127) return std::string(1, static_cast<char>(key));
    return "U+" + std::to_string(key);
}

namespace {
const char* buttonName(platform::MouseButton b) {
    switch (b) {
        case platform::MouseButton::Left: return "left";
        case platform::MouseButton::Right: return "right";
        case platform::MouseButton::Middle: return "middle";
    }
    // Reached only when b holds a value outside the three enumerators.
    return "?";
}
}  // namespace

// These are the kinds a scenario may ask for; the list includes "game", which defaultKinds leaves
// out.
const std::set<std::string>& Trace::knownKinds() {
    static const std::set<std::string> kinds = {"input", "user",   "log",   "status", "dialog",
                                                "window", "sound", "game", "note"};
    return kinds;
}


Trace::Trace(platform::VirtualDesktop& desktop, std::set<std::string> kinds)
    : desktop_(desktop), kinds_(std::move(kinds)) {}

Trace::~Trace() { detach(); }

void Trace::attach(TRune& rune) {
    detach();
    rune_ = &rune;
    // The status text already showing is taken as seen, so it is not traced as new.
    lastStatus_ = rune.instruct->text();
    QTextDocument* doc = rune.Logwin->document();
    // An empty QTextDocument still has one block, so it is counted as 0 and its first written line
    // is traced as new.
    logBlocksSeen_ = doc->isEmpty() ? 0 : doc->blockCount();
    lastLogText_ = doc->lastBlock().text();
    logConnection_ = QObject::connect(doc, &QTextDocument::contentsChanged, this, [this] { logChanged(); });
    // The status line repaints at once after every write: its paint is our cue.
    rune.instruct->installEventFilter(this);
    lastButton_ = rune.Markbutton->text();
    captionConnection_ = QObject::connect(&rune, &QWidget::windowTitleChanged, this, [this](const QString& caption) {
        add("window", "caption " + caption.toStdString());
    });
    // The button repaints in the next pass of message handling after a new caption.
    rune.Markbutton->installEventFilter(this);
}

void Trace::pollButton() {
    if (rune_ == nullptr || rune_->Markbutton->text() == lastButton_) return;
    lastButton_ = rune_->Markbutton->text();
    add("window", "button " + lastButton_.toStdString());
}

void Trace::detach() {
    if (rune_ == nullptr) return;
    // Polling before unhooking catches a status change that has not been painted yet.
    pollStatus();
    QObject::disconnect(logConnection_);
    QObject::disconnect(captionConnection_);
    rune_->instruct->removeEventFilter(this);
    rune_->Markbutton->removeEventFilter(this);
    rune_ = nullptr;
}

bool Trace::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && rune_ != nullptr) {
        if (watched == rune_->instruct) pollStatus();
        if (watched == rune_->Markbutton) pollButton();
    }
    // Returning false lets the paint go ahead as usual.
    return false;
}

void Trace::add(const std::string& kind, const std::string& text) {
    // "log~" lines are kept or dropped together with "log" lines.
    if (!kinds_.contains(kind == "log~" ? std::string("log") : kind)) return;
    lines_.push_back({desktop_.nowMs(), kind, text});
}

void Trace::pollStatus() {
    pollButton();
    if (rune_ == nullptr || polling_) return;
    const QString now = rune_->instruct->text();
    if (now == lastStatus_) return;
    lastStatus_ = now;
    const std::string text = now.toStdString();
    add("status", text);
    polling_ = true;  // a listener's reaction must not re-enter
    if (statusListener_) statusListener_(text);
    polling_ = false;
}

void Trace::logChanged() {
    QTextDocument* doc = rune_->Logwin->document();
    const int count = doc->isEmpty() ? 0 : doc->blockCount();
    // The scan starts again at the block that was last, since it may have grown. If 3 blocks were
    // seen and there are now 5, block 2 is compared with lastLogText_ and blocks 3 and 4 are
    // traced as new lines.
    for (int i = std::max(logBlocksSeen_ - 1, 0); i < count; ++i) {
        const QString text = doc->findBlockByNumber(i).text();
        if (i == logBlocksSeen_ - 1) {
            // A grown line is traced as "log~" and is not passed to the log listener.
            if (text != lastLogText_) add("log~", text.toStdString());
            continue;
        }
        add("log", text.toStdString());
        if (logListener_) logListener_(text.toStdString());
    }
    logBlocksSeen_ = count;
    lastLogText_ = doc->lastBlock().text();
    // The status poll comes after the log lines, so a status change from the same update is traced
    // after them.
    pollStatus();
}

void Trace::onInput(const platform::InputEvent& e) {
    pollStatus();
    using Kind = platform::InputEvent::Kind;
    std::string text;
    switch (e.kind) {
        case Kind::Move: text = "move " + std::to_string(e.x) + "," + std::to_string(e.y); break;
        case Kind::ButtonDown: text = std::string(buttonName(e.button)) + " down"; break;
        case Kind::ButtonUp: text = std::string(buttonName(e.button)) + " up"; break;
        // Keys typed into secret fields are written as "*".
        case Kind::KeyDown: text = "key down " + (e.secret ? std::string("*") : keyName(e.key)); break;
        case Kind::KeyUp: text = "key up " + (e.secret ? std::string("*") : keyName(e.key)); break;
    }
    // Synthetic events go under "input"; the scripted user's own events go under "user" with a
    // "user " prefix.
    if (e.synthetic) add("input", text);
    else add("user", "user " + text);
}

void Trace::onDialog(const platform::DialogRecord& record) {
    pollStatus();
    std::string text = record.text;
    // The search continues from the inserted " / ", which holds no newline, so "a\nb" becomes "a /
    // b".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, " / ");
    if (!record.caption.empty()) add("dialog", "title " + record.caption);
    add("dialog", record.what + " " + text);
}

// How long a wave plays (0 for anything that is no wave we can read).
std::int64_t waveLength_ms(const std::vector<std::uint8_t>& wave) {
    const auto format = platform::parseWave(wave);
    if (!format) return 0;
    const std::int64_t bytesPerSecond =
        static_cast<std::int64_t>(format->channels) * format->samplesPerSecond * format->bitsPerSample / 8;
    // A rate of zero gives 0 instead of a division by zero.
    return bytesPerSecond > 0 ? static_cast<std::int64_t>(format->dataBytes) * 1000 / bytesPerSecond : 0;
}

void Trace::onSound(const platform::VirtualDesktop::SoundRecord& record, const std::vector<std::uint8_t>& wave) {
    pollStatus();
    add("sound", std::to_string(waveLength_ms(wave)) + " ms" + (record.waitToEnd ? "" : ", in the background"));
}

void Trace::onUser(const std::string& text) {
    pollStatus();
    add("user", "user " + text);
}

// Unlike the other callbacks, this one does not poll the status line first.
void Trace::onGame(const std::string& text) { add("game", text); }

void Trace::note(const std::string& text) {
    pollStatus();
    add("note", text);
}

std::string Trace::format(const Line& line) {
    char time[32];
    // Times are padded to six columns, so 200 becomes "   200"; larger numbers make the column
    // wider.
    std::snprintf(time, sizeof time, "%6lld", static_cast<long long>(line.time_ms));
    // Input lines carry their own words; the others are tagged with their kind.
    if (line.kind == "input" || line.kind == "user") return std::string(time) + " " + line.text;
    return std::string(time) + " " + line.kind + " " + line.text;
}

std::string Trace::text() const {
    std::string out;
    for (const Line& l : lines_) out += format(l) + "\n";
    return out;
}

}  // namespace sim
