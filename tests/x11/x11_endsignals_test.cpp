// The ends of a run on the X11 desktop, against a run of the program (its own
// main, see endsignal_child.cpp) that holds the primary button down, and in
// one case keys as well: the server sees the button let go after end
// signals (when the settings cannot be written, no dialog waits for an answer
// and no private copy of the settings is left behind, after one signal and
// after two in a row, during the splash and after the run, also when the X
// server stood still meanwhile) and after the freeze reporter ended a run
// that stood still or a force quit took Qt's connection; the run's display
// vanishing or answering nothing ends it all the same; one signal ends a run
// that can no longer take it to its message loop; a second signal lets the
// save under way, or about to begin, finish.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/paths.h"
#include "services/crashreport.h"
#include "support/childoutput.h"
#include "support/xvfbserver.h"
#include "x11_test_display.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

unsigned serverButtons(Display* display) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return mask & (Button1Mask | Button2Mask | Button3Mask);
}
unsigned serverButtons(testx::TestDisplay& display) { return serverButtons(display.get()); }

// A home of the child's own: its TMPDIR (where the private settings copies
// go), program folder and settings file.
class ChildHome {
public:
    ChildHome() : root_(home_.path()) {
        for (const char* folder : {"tmp", "program", "config"}) root_.mkdir(folder);
        QFile file(settings());
        if (file.open(QIODevice::WriteOnly)) file.write("[Grindolet]\nActionSpeed=5\n");
    }
    bool valid() const { return home_.isValid() && QFile::exists(settings()); }
    QString settings() const { return root_.filePath("config/Grindolet.conf"); }
    // Starts the child on the display (the test's own when empty) with then
    // as its third argument.
    void start(QProcess& run, const QString& then, const QString& display = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("TMPDIR", root_.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", root_.filePath("config"));
        env.insert("XDG_DATA_HOME", root_.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home_.path());
        env.remove("QT_QPA_PLATFORM");
        env.remove("GRINDOLET_PLATFORM");
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(home_.path());
        QStringList args{settings(), root_.filePath("program")};
        if (!then.isEmpty()) args << then;
        run.start(QStringLiteral(ENDSIGNAL_CHILD), args);
    }
    // Adds a group of other values until the file is about size bytes long.
    bool growSettings(qsizetype size) {
        QFile file(settings());
        if (!file.open(QIODevice::Append)) return false;
        QByteArray lines = "[Other]\n";
        for (int i = 0; lines.size() < size; ++i) lines += "Value" + QByteArray::number(i) + "=some text to keep\n";
        return file.write(lines) == lines.size();
    }
    QByteArray settingsBytes() const {
        QFile file(settings());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The settings' folder becomes a plain file: the save cannot write.
    bool blockTheSave() {
        if (!root_.rename("config", "config-away")) return false;
        QFile blocker(root_.filePath("config"));
        return blocker.open(QIODevice::WriteOnly);
    }
    // The processes whose working folder lies in the home.
    std::string keptBusyBy() const {
        const std::string home = std::filesystem::canonical(home_.path().toStdString()).string();
        std::string found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
            if (error) continue;
            if (cwd.string() == home || cwd.string().rfind(home + "/", 0) == 0) found += pid + " ";
        }
        return found;
    }
    // What the run left in its TMPDIR.
    QString leftBehind() const {
        return QDir(root_.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", ");
    }

private:
    QTemporaryDir home_;
    QDir root_;
};

// Waits for the run to end (up to timeout_ms, a guard against a hang), killing
// it when it does not; returns its standard error.
std::string finish(QProcess& run, bool& finished, int timeout_ms = 20000) {
    finished = run.waitForFinished(timeout_ms);
    if (!finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    return run.readAllStandardError().toStdString();
}

void sendTo(QProcess& run, int signal) { ::kill(static_cast<pid_t>(run.processId()), signal); }

// The run's main window, as it prints it before "ready"; 0 when it did not.
unsigned long mainWindowOf(QProcess& run) {
    QByteArray seen;
    while (!seen.contains("ready\n")) {
        if (!run.waitForReadyRead(20000)) return 0;
        seen += run.readAllStandardOutput();
    }
    const qsizetype at = seen.indexOf("window ");
    if (at < 0) return 0;
    const qsizetype end = seen.indexOf('\n', at);
    return seen.mid(at + 7, end - at - 7).toULong();
}

// Whether the server's buttons, the keys q and 1 (which ! is on) and Shift
// come up within a second (a server that was stopped handles what waited for
// it first).
bool inputComesUp(const std::string& display) {
    std::unique_ptr<Display, int (*)(Display*)> looking(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!looking) return false;
    std::vector<unsigned> codes;
    for (const KeySym keysym : {XK_q, XK_1, XK_Shift_L, XK_Shift_R})
        if (const unsigned code = XKeysymToKeycode(looking.get(), keysym); code != 0) codes.push_back(code);
    for (int i = 0; i < 50; ++i) {
        char keys[32] = {};
        XQueryKeymap(looking.get(), keys);
        bool anyKey = false;
        for (const unsigned code : codes) anyKey = anyKey || (keys[code / 8] & (1 << (code % 8))) != 0;
        if (serverButtons(looking.get()) == 0 && !anyKey) return true;
        QThread::msleep(20);
    }
    return false;
}

// How often the run said that a connection of its own broke.
std::size_t brokeLines(const std::string& errors) {
    std::size_t count = 0;
    for (std::size_t at = errors.find("the connection to X display"); at != std::string::npos;
         at = errors.find("the connection to X display", at + 1))
        ++count;
    return count;
}

TEST(X11EndSignals, HeldInputIsLetGoAndNothingIsLeftWhenTheSettingsCannotBeWritten) {
    testx::TestDisplay display;
    enum class When { Ready, Splash, LoopEnded };
    struct Case {
        const char* what;
        std::vector<int> sent;
        const char* then;  // the child's third argument
        When when;         // when the signals after the first are sent
        int endedBy;       // the signal the parent must see end the run, 0 unchecked
    };
    const Case cases[] = {
        {"SIGTERM", {SIGTERM}, "", When::Ready, 0},
        {"SIGINT", {SIGINT}, "", When::Ready, 0},
        {"SIGHUP", {SIGHUP}, "", When::Ready, 0},
        {"SIGTERM, then SIGINT", {SIGTERM, SIGINT}, "", When::Ready, 0},
        {"SIGHUP, then SIGTERM", {SIGHUP, SIGTERM}, "", When::Ready, 0},
        {"SIGINT twice", {SIGINT, SIGINT}, "", When::Ready, 0},
        // A run that stands still cannot have handled the first one: the
        // second is the one that ends it.
        {"SIGTERM, then SIGINT to a run that stands still", {SIGTERM, SIGINT}, "freeze", When::Ready, SIGINT},
        {"SIGINT, then SIGHUP to a run that stands still", {SIGINT, SIGHUP}, "freeze", When::Ready, SIGHUP},
        {"SIGTERM during the splash", {SIGTERM}, "", When::Splash, 0},
        // The second meets the action the signal had before the run.
        {"SIGTERM, then SIGINT once the run has ended", {SIGTERM, SIGINT}, "linger", When::LoopEnded, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildHome home;
        ASSERT_TRUE(home.valid());
        QProcess run;
        home.start(run, c.then);
        ASSERT_TRUE(run.waitForStarted(10000));
        if (c.when == When::Splash) {
            ASSERT_TRUE(testsupport::waitForOutput(run, "starting"));
            // Well inside the splash's hold, after the settings were read.
            QThread::msleep(600);
        } else {
            ASSERT_TRUE(testsupport::waitForOutput(run, "ready"));
            ASSERT_EQ(serverButtons(display), static_cast<unsigned>(Button1Mask));
        }
        ASSERT_TRUE(home.blockTheSave());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            if (i > 0 && c.when == When::LoopEnded) {
                ASSERT_TRUE(testsupport::waitForOutput(run, "ended"));
            }
            if (i > 0 && std::string(c.then) == "freeze") QThread::msleep(300);
            sendTo(run, c.sent[i]);
        }
        bool finished = false;
        const std::string errors = finish(run, finished);
        EXPECT_TRUE(finished) << "a dialog waits for an answer? " << errors;
        EXPECT_EQ(serverButtons(display), 0u) << errors;
        EXPECT_EQ(home.leftBehind().toStdString(), "") << "left behind in TMPDIR";
        if (c.sent.size() == 1) {
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0);
            if (c.when == When::Ready) {
                EXPECT_NE(errors.find("Your settings "), std::string::npos) << errors;
            }
        }
        if (c.endedBy != 0) {
            EXPECT_EQ(run.exitStatus(), QProcess::CrashExit) << "ended with status " << run.exitCode();
            if (run.exitStatus() == QProcess::CrashExit) {
                EXPECT_EQ(run.exitCode(), c.endedBy) << "the signal";
            }
        }
        // Whatever happened, the button is up for the next case.
        XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
        XSync(display.get(), False);
    }
}

// The X server goes away under the run: it ends in its own words with status
// 1, no crash and no report, and leaves nothing in TMPDIR; an exit() of
// another library's while the end signals are caught is as orderly, and the
// crash reporter, reached from within exit(), says what happened and ends.
TEST(X11DisplayLoss, TheRunEndsInItsOwnWordsWhenItsDisplayVanishes) {
    // What is taken away once the run printed waitFor: the X server, or only
    // Qt's connection to it (a desktop's force quit kills the client that
    // owns the main window), which leaves the server to tell the button.
    enum class Loss { Nothing, Server, QtConnection };
    const struct {
        const char* what;
        const char* then;
        const char* waitFor;
        Loss loss;
        int status;
        const char* said;  // on standard error
    } cases[] = {
        {"during the splash", "", "starting", Loss::Server, 1, "grindolet: the connection to the display was lost"},
        {"idle", "", "ready", Loss::Server, 1, "grindolet: the connection to the display was lost"},
        {"in a task", "task", "ready", Loss::Server, 1, "grindolet: the connection to the display was lost"},
        {"a force quit in a task", "task", "ready", Loss::QtConnection, 1,
         "grindolet: the connection to the display was lost"},
        {"a force quit while idle", "", "ready", Loss::QtConnection, 1,
         "grindolet: the connection to the display was lost"},
        {"a library's exit(3)", "exit", "ready", Loss::Nothing, 3, ""},
        {"std::terminate within exit()", "terminate", "ready", Loss::Nothing, 1,
         "grindolet: std::terminate was called without an exception in flight, while the program was ending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::XvfbServer server;
        ASSERT_FALSE(server.name().empty()) << "no Xvfb of the test's own";
        ChildHome home;
        ASSERT_TRUE(home.valid());
        QProcess run;
        home.start(run, c.then, QString::fromStdString(server.name()));
        ASSERT_TRUE(run.waitForStarted(10000));
        std::unique_ptr<Display, int (*)(Display*)> looking(nullptr, XCloseDisplay);
        if (c.loss == Loss::QtConnection) {
            looking.reset(XOpenDisplay(server.name().c_str()));
            ASSERT_NE(looking, nullptr);
            const unsigned long window = mainWindowOf(run);
            ASSERT_NE(window, 0u);
            ASSERT_EQ(serverButtons(looking.get()), static_cast<unsigned>(Button1Mask));
            XKillClient(looking.get(), window);
            XSync(looking.get(), False);
        } else {
            ASSERT_TRUE(testsupport::waitForOutput(run, c.waitFor));
        }
        if (std::string(c.waitFor) == "starting") QThread::msleep(600);
        if (c.loss == Loss::Server) server.signal(SIGKILL);
        bool finished = false;
        const std::string errors = finish(run, finished);
        if (looking) {
            EXPECT_EQ(serverButtons(looking.get()), 0u) << "the button stays held: " << errors;
        }
        EXPECT_TRUE(finished) << errors;
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by signal " << run.exitCode() << ": " << errors;
        EXPECT_EQ(run.exitCode(), c.status) << errors;
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        if (c.loss == Loss::Nothing) {
            EXPECT_EQ(errors.find("the connection to the display was lost"), std::string::npos) << errors;
        }
        EXPECT_EQ(errors.find(crashreport::kErrorHeadline), std::string::npos) << errors;
        // One loss, told once, however many connections of its own broke.
        EXPECT_LE(brokeLines(errors), 1u) << errors;
        EXPECT_EQ(home.leftBehind().toStdString(), "") << "left behind in TMPDIR";
    }
}

// Two end signals while the X server answers nothing: the second ends the run
// by that signal all the same, in about 2 s (the guard here is far longer),
// and the server lets go of the button, and of the keys held, once it runs
// again. The process that keeps the releases' connection open meanwhile keeps
// nothing else of the run: its folder is free, its output ends with it.
TEST(X11EndSignals, TheSecondEndsTheRunWhenTheXServerDoesNotAnswer) {
    const struct {
        const char* what;
        const char* then;
        const char* waitFor;  // before the server is stopped
        int pressWait_ms;     // after it is stopped, before the signals
        bool resumeEarly;     // the server runs again before the run has ended
    } cases[] = {
        // Standing still, the run cannot let go of the button itself: the
        // second signal has to.
        {"a run that stands still", "freeze", "ready", 0, false},
        // The first one's close is still letting go of the button, waiting
        // for the server, when the second comes.
        {"a run that takes the first one", "", "ready", 0, false},
        // The keys' codes on the server are known before it stops.
        {"a held key and a shifted one", "keys", "ready", 0, false},
        // The press is under way when the server stops: it counts as held,
        // and stays let go when the server, running again while the run
        // ends, takes it in the same turn as the releases.
        {"a press the server has not taken yet", "latepress", "pressing", 1000, false},
        {"a press the server takes while the run ends", "latepress", "pressing", 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::XvfbServer server;
        ASSERT_FALSE(server.name().empty()) << "no Xvfb of the test's own";
        ChildHome home;
        ASSERT_TRUE(home.valid());
        // The run's output, both streams, ends where this one's input does.
        QProcess output;
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setStandardOutputProcess(&output);
        home.start(run, c.then, QString::fromStdString(server.name()));
        output.start("cat", {});
        ASSERT_TRUE(run.waitForStarted(10000));
        ASSERT_TRUE(output.waitForStarted(10000));
        ASSERT_TRUE(testsupport::waitForOutput(output, c.waitFor));
        server.signal(SIGSTOP);
        QThread::msleep(static_cast<unsigned long>(c.pressWait_ms));
        sendTo(run, SIGTERM);
        QThread::msleep(300);
        sendTo(run, SIGINT);
        if (c.resumeEarly) {
            QThread::msleep(700);
            server.signal(SIGCONT);
        }
        bool finished = false;
        finish(run, finished, 15000);
        // Still stopped (unless resumed early): the keeper of the connection
        // lives on meanwhile.
        const bool outputEnded = output.waitForFinished(10000);
        const std::string errors = output.readAllStandardOutput().toStdString();
        EXPECT_TRUE(outputEnded) << "the run's output stays open after it ended";
        EXPECT_EQ(home.keptBusyBy(), "") << "processes in the run's folder";
        server.signal(SIGCONT);
        EXPECT_TRUE(finished) << errors;
        EXPECT_EQ(run.exitStatus(), QProcess::CrashExit) << "ended with status " << run.exitCode() << ": " << errors;
        EXPECT_EQ(run.exitCode(), SIGINT);
        EXPECT_EQ(home.leftBehind().toStdString(), "") << "left behind in TMPDIR";
        EXPECT_TRUE(inputComesUp(server.name())) << "a button or key stays held: " << errors;
        if (!outputEnded) output.kill();
        output.waitForFinished(5000);
    }
}

// One signal where the run can no longer take it to its message loop: within
// a slow exit() it ends the run by that signal; during the splash's wait for
// its window it ends the run before the message loop (which would print
// "ready").
TEST(X11EndSignals, OneSignalOutsideTheMessageLoopEndsTheRun) {
    testx::TestDisplay display;
    const struct {
        const char* what;
        const char* then;
        const char* waitFor;  // before the signal is sent; nothing: the run sends its own
        QProcess::ExitStatus exit;
        int code;
    } cases[] = {
        {"during a slow exit()", "slowexit", "exiting", QProcess::CrashExit, SIGTERM},
        {"while the splash waits for its window", "splashsignal", nullptr, QProcess::NormalExit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildHome home;
        ASSERT_TRUE(home.valid());
        QProcess run;
        home.start(run, c.then);
        ASSERT_TRUE(run.waitForStarted(10000));
        if (c.waitFor != nullptr) {
            ASSERT_TRUE(testsupport::waitForOutput(run, c.waitFor));
            sendTo(run, SIGTERM);
        }
        bool finished = false;
        const std::string errors = finish(run, finished);
        EXPECT_TRUE(finished) << errors;
        EXPECT_EQ(run.exitStatus(), c.exit) << "ended with " << run.exitCode() << ": " << errors;
        EXPECT_EQ(run.exitCode(), c.code) << errors;
        if (c.waitFor == nullptr) {
            EXPECT_FALSE(run.readAllStandardOutput().contains("ready")) << "the message loop ran";
        }
        EXPECT_EQ(serverButtons(display), 0u) << errors;
        EXPECT_EQ(home.leftBehind().toStdString(), "") << "left behind in TMPDIR";
        XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
        XSync(display.get(), False);
    }
}

// Two signals close together: the second comes before the first one's close
// has begun to save the settings (back to back), or while it saves them (a
// large file makes the save long enough to be met), and waits for that save
// instead of taking its private copy away.
TEST(X11EndSignals, TheSecondSignalLetsASaveUnderWayFinish) {
    testx::TestDisplay display;
    for (const int gap_ms : {0, 5, 10, 20}) {
        SCOPED_TRACE("gap " + std::to_string(gap_ms) + " ms");
        ChildHome home;
        ASSERT_TRUE(home.valid());
        ASSERT_TRUE(home.growSettings(700 * 1024));
        QProcess run;
        home.start(run, "");
        ASSERT_TRUE(run.waitForStarted(10000));
        ASSERT_TRUE(testsupport::waitForOutput(run, "ready"));
        // Two different signals: a second of the same kind sent before the
        // first was taken would be merged with it.
        sendTo(run, SIGTERM);
        if (gap_ms > 0) QThread::msleep(static_cast<unsigned long>(gap_ms));
        sendTo(run, SIGINT);
        bool finished = false;
        const std::string errors = finish(run, finished);
        EXPECT_TRUE(finished) << errors;
        const QByteArray after = home.settingsBytes();
        // Saved whole: the values the close writes, and the rest kept.
        EXPECT_TRUE(after.contains("ShowLog=")) << "nothing saved: " << errors;
        EXPECT_TRUE(after.contains("[Other]") && after.contains("Value100=some text to keep")) << errors;
        EXPECT_EQ(errors.find("temporary folder"), std::string::npos) << errors;
        EXPECT_EQ(home.leftBehind().toStdString(), "") << "left behind in TMPDIR";
        XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
        XSync(display.get(), False);
    }
}

// Answers the freeze dialog with Close.
class CloseAnswer final : public crashreport::Prompt {
public:
    crashreport::Choice ask(const crashreport::Incident&) override { return crashreport::Choice::Close; }
    void showReport(const crashreport::Incident&) override {}
};

TEST(X11FrozenRun, TheReporterLetsGoOfTheButtonTheFrozenRunHeld) {
    testx::TestDisplay display;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir root(home.path());
    for (const char* folder : {"tmp", "program", "config"}) ASSERT_TRUE(root.mkdir(folder));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("TMPDIR", root.filePath("tmp"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.remove("QT_QPA_PLATFORM");
    env.remove("GRINDOLET_PLATFORM");
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(ENDSIGNAL_CHILD), {root.filePath("config/Grindolet.conf"), root.filePath("program"), "freeze"});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(testsupport::waitForOutput(run, "ready"));
    ASSERT_EQ(serverButtons(display), static_cast<unsigned>(Button1Mask));

    // This process is the reporter run, started for the frozen one.
    platform::install(testx::makeBackend());
    platform::setProgramDir(root.filePath("program").toStdString());
    CloseAnswer close;
    crashreport::setPrompt(&close);
    int endings = 0;
    crashreport::setEnder([&endings](bool) { ++endings; });
    crashreport::setFrozenEnder([&run](std::int64_t pid) {
        ASSERT_EQ(pid, run.processId());
        run.kill();
        ASSERT_TRUE(run.waitForFinished(10000));
    });
    platform::HeldInput held;
    held.buttons = {platform::MouseButton::Left};
    EXPECT_EQ(crashreport::showFrozenReport(run.processId(), held), 0);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(run.state(), QProcess::NotRunning);
    EXPECT_EQ(serverButtons(display), 0u);

    crashreport::setFrozenEnder({});
    crashreport::setEnder({});
    crashreport::setPrompt(nullptr);
    platform::setProgramDir("");
    platform::install(nullptr);
    XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
    XSync(display.get(), False);
}

}  // namespace
