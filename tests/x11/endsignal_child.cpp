// Test equipment: linked with the program's own entry point (services/main.cpp)
// into a run that starts, closes and ends as the program does, with the primary
// button held down by the program, for the end-signal and display-loss tests.
// It hooks in through Qt alone: a start-up function of the application object
// and an event filter on the main window's first show; nothing of the start
// order is its own. Arguments: the settings file, the program's folder, and
// what the run does once it is ready: "freeze" has the message loop stand
// still, "task" reads the screen and idles in a loop as a task does; nothing,
// it waits in the message loop; "exit" calls exit(3) as a library might, and
// "terminate" does so with std::terminate called from within exit(), and
// "slowexit" with an exit handler that takes two minutes (it prints
// "exiting" first). "linger" has the process stay a second after the run has
// ended. "splashsignal" sends the run SIGTERM when the splash is shown, so
// that its handler runs while the splash waits for its window. "keys" also
// holds the key q and the shifted key !. "latepress" holds nothing at first:
// once ready it prints "pressing" and, half a second later, presses the
// primary button (for a test that stops the X server in between), then stands
// still. Once ready,
// the run prints its main window's id ("window N").
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "services/splashunit.h"
#include "services/storedsettings.h"

namespace {

std::string& then() {
    static std::string what;
    return what;
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void pressAt(int x, int y) {
    platform::input().setCursorPos(x, y);
    platform::input().sendButton(platform::MouseButton::Left, true);
}

// What the run does once its main window has painted (and loaded the settings).
void onReady() {
    if (Rune != nullptr) std::printf("window %llu\n", static_cast<unsigned long long>(Rune->winId()));
    say("ready");
    const std::string& what = then();
    if (what == "freeze") std::this_thread::sleep_for(std::chrono::minutes(2));
    if (what == "exit" || what == "terminate" || what == "slowexit") std::exit(3);
    if (what == "task") {
        platform::Frame frame;
        while (!platform::ending()) {
            platform::screen().capture(0, 0, 200, 200, frame);
            platform::clock().idle(50);
        }
    }
    if (what == "latepress") {
        platform::input().setCursorPos(600, 500);
        say("pressing");
        // Asks nothing of the X server meanwhile, which the test stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        platform::input().sendButton(platform::MouseButton::Left, true);
        std::this_thread::sleep_for(std::chrono::minutes(2));
    }
}

// Sends the run SIGTERM as the splash is shown; holds the button once the main
// window is shown, where the message loop is about to run.
class Hooks final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (!signalled_ && then() == "splashsignal" && dynamic_cast<Tsplashscreen*>(watched) != nullptr) {
            signalled_ = true;
            ::kill(::getpid(), SIGTERM);
        }
        if (!shown_ && Rune != nullptr && watched == Rune) {
            shown_ = true;
            if (then() != "latepress") pressAt(600, 500);
            if (then() == "keys") {
                platform::input().sendKey('q', true);
                platform::input().sendKey('!', true);
            }
            QTimer::singleShot(300, [] { onReady(); });
        }
        return false;
    }

private:
    bool signalled_ = false;
    bool shown_ = false;
};

// Runs inside the application object's constructor, in the program's main.
void hookIn() {
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) std::_Exit(2);
    storedsettings::setSettingsFile(args[1].toStdString());
    platform::setProgramDir(args[2].toStdString());
    then() = args.size() > 3 ? args[3].toStdString() : "";
    // Registered before the program catches the end signals: they run after
    // the program's own exit handler, as a library's would.
    if (then() == "terminate") std::atexit([] { std::terminate(); });
    if (then() == "slowexit")
        std::atexit([] {
            say("exiting");
            std::this_thread::sleep_for(std::chrono::minutes(2));
        });
    if (then() == "linger")
        std::atexit([] {
            say("ended");
            std::this_thread::sleep_for(std::chrono::seconds(1));
        });
    QCoreApplication::instance()->installEventFilter(new Hooks(QCoreApplication::instance()));
    // The start says so first, for a test that takes the display away during
    // the splash.
    say("starting");
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(hookIn)
