// Input, waiting and pixel primitives of the main window.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// Between two looks at the buttons, a wait for the user's click sleeps until
// an input event or a message arrives. Waking on the press is what ends the
// wait; looking again after this long is only a safety net, kept long so that
// a user who takes his time costs no processor time.
constexpr int kClickLookAgain_ms = 60000;

platform::MouseButton physicalOf(int logical) {
    // Logical 0 is the primary button: the physical left one unless swapped.
    const bool left = (logical == kPrimary) != swapbuttons;
    if (logical == kMiddle) return platform::MouseButton::Middle;
    return left ? platform::MouseButton::Left : platform::MouseButton::Right;
}

}  // namespace

TColor TRune::readcolour(int x, int y) {
    platform::Screen& screen = platform::screen();
    TColor colour = diagmode ? platform::kInvalidColour : screen.readPixel(x, y);
    if (colour == platform::kInvalidColour || diagmode) {
        colour = screen.readPixelAlternate(x, y);
        if (!pixelwarned) {
            logadd("Pixel colour read failed - Using alternate method");
            pixelwarned = true;
        }
    }
    // Our screens deliver plain colour references: nothing to translate.
    return colour & 0x00FFFFFFu;
}

void TRune::BSleep(int mins, int secs) {
    taskstop.timedwait(delaytimer, delaydone, static_cast<std::int64_t>(mins) * 60000 + static_cast<std::int64_t>(secs) * 1000);
}

void TRune::waitms(int ms) { taskstop.timedwait(delaytimer, delaydone, ms); }

void TRune::delaytimerTimer() {
    delaytimer.setEnabled(false);
    delaydone = true;
}

void TRune::waitseconds(int mins, int secs, bool interruptible) {
    taskstop.deadlinewait(platform::clock().now() + (static_cast<double>(mins) * 60.0 + secs) / 86400.0, interruptible);
}

bool TRune::waitclick() {
    platform::Clock& clock = platform::clock();
    // A press that began on our own window is no click on the game, not even
    // once it is dragged over the game: it counts from its release on.
    bool pressonownwindow = false;
    while (!clock.applicationEnding()) {
        if (taskstop.look() || taskstop.stopped()) return false;  // the user's stop
        if (!ButtonIsDown(kPrimary)) {
            pressonownwindow = false;
        } else if (!pressonownwindow && !ownwindowat(platform::input().cursorPos())) {
            waitms(300);
            return !clock.applicationEnding();
        } else {
            pressonownwindow = true;
        }
        clock.handleAllMessages();
        if (clock.applicationEnding()) return false;
        platform::input().idleUntilInput(kClickLookAgain_ms);
    }
    return false;
}

void TRune::movemouse(int x, int y) {
    if (taskstop.stopped()) return;
    platform::input().setCursorPos(x, y);
}

void TRune::mouseclick(int x, int y) {
    if (taskstop.stopped()) return;
    if (x != 0 && y != 0) {
        movemouse(x, y);
        waitms(200);
        if (taskstop.stopped()) return;  // the stop came while aiming: no press
    }
    const auto button = swapbuttons ? platform::MouseButton::Right : platform::MouseButton::Left;
    platform::input().sendButton(button, true);
    waitms(100);
    platform::input().sendButton(button, false);
}

void TRune::rightclick() {
    if (taskstop.stopped()) return;
    const auto button = swapbuttons ? platform::MouseButton::Left : platform::MouseButton::Right;
    platform::input().sendButton(button, true);
    platform::input().sendButton(button, false);
}

void TRune::moverightclick(int x, int y) {
    movemouse(x, y);
    waitms(200);
    rightclick();
}

bool TRune::ButtonIsDown(int button) {
    if (button < kPrimary || button > kMiddle) return false;
    // The secondary button has one reader, which remembers a hold for the task.
    if (button == kSecondary) return taskstop.look();
    return platform::input().buttonHeld(physicalOf(button));
}

// Pressed since the previous test (latched, so a quick tap between polls
// counts) or still held. The task's object reads the keys for everyone, so
// that its waits take no press away from these tests.
bool TRune::unpausekeypressed() { return taskstop.keytest(platform::key::F11); }
bool TRune::pausekeypressed() { return taskstop.keytest(platform::key::F12); }

int TRune::GetColourDepth() { return platform::screen().bitsPerPixel(); }

void TRune::logadd(const std::string& text) {
    const QString line = QString::fromStdString(text);
    QTextDocument* doc = Logwin->document();
    if (text == "Double checking" && doc->blockCount() > 0 && !doc->isEmpty()) {
        QTextBlock last = doc->lastBlock();
        if (last.text().contains("Double checking")) {
            QTextCursor cursor(last);
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(".");
            return;
        }
    }
    const double days = platform::clock().now();
    const auto msOfDay = static_cast<long long>(std::llround((days - std::floor(days)) * 86400000.0)) % 86400000LL;
    const int minutesOfDay = static_cast<int>(msOfDay / 60000);
    const int hour = minutesOfDay / 60;
    const int minute = minutesOfDay % 60;
    const QString stamp = QString("[%1:%2] ").arg(hour).arg(minute, 2, 10, QChar('0'));
    Logwin->appendPlainText(stamp + line);
}

void TRune::showlogend() {
    // The text cursor goes along, so that the log's first showing, which
    // scrolls to the cursor, shows the end too.
    Logwin->moveCursor(QTextCursor::End);
    QScrollBar* bar = Logwin->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TRune::setInstruct(const std::string& text) {
    const QString caption = QString::fromStdString(text);
    // The same text shows already: a search that goes round writes it every
    // round, and a repaint costs far more than the round itself.
    if (caption == instruct->text()) return;
    instruct->setText(caption);
    instruct->repaint();  // at once, so that it shows while a step blocks
}

void showmessage(const std::string& text, platform::DialogKind kind) {
    platform::MessageRequest request;
    request.kind = kind;
    request.caption = "Grindolet";
    request.text = text;
    platform::dialogs().message(request);
}
