// The ends of a run on the X11 desktop, against a run of the program that
// holds the primary button down: the server sees the button let go after end
// signals (when the settings cannot be written, no dialog waits for an answer
// and no private copy of the settings is left behind, after one signal and
// after two in a row) and after the freeze reporter ended a run that stood
// still.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include "platform/paths.h"
#include "services/crashreport.h"
#include "x11_test_display.h"

#include <X11/extensions/XTest.h>

namespace {

unsigned serverButtons(testx::TestDisplay& display) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display.get(), display.root(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return mask & (Button1Mask | Button2Mask | Button3Mask);
}

TEST(X11EndSignals, HeldInputIsLetGoAndNothingIsLeftWhenTheSettingsCannotBeWritten) {
    testx::TestDisplay display;
    struct Case {
        const char* what;
        std::vector<int> sent;
        bool frozen;  // the run's message loop stands still
    };
    const Case cases[] = {
        {"SIGTERM", {SIGTERM}, false},
        {"SIGINT", {SIGINT}, false},
        {"SIGHUP", {SIGHUP}, false},
        {"SIGTERM, then SIGINT", {SIGTERM, SIGINT}, false},
        {"SIGHUP, then SIGTERM", {SIGHUP, SIGTERM}, false},
        {"SIGINT twice", {SIGINT, SIGINT}, false},
        {"SIGTERM, then SIGINT to a run that stands still", {SIGTERM, SIGINT}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QDir root(home.path());
        for (const char* folder : {"tmp", "program", "config"}) ASSERT_TRUE(root.mkdir(folder));
        const QString settings = root.filePath("config/Grindolet.conf");
        {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Grindolet]\nActionSpeed=5\n");
        }
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("TMPDIR", root.filePath("tmp"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.remove("QT_QPA_PLATFORM");
        env.remove("GRINDOLET_PLATFORM");
        run.setProcessEnvironment(env);
        QStringList args{settings, root.filePath("program")};
        if (c.frozen) args << "freeze";
        run.start(QStringLiteral(ENDSIGNAL_CHILD), args);
        ASSERT_TRUE(run.waitForStarted(10000));
        while (!run.readAllStandardOutput().contains("ready")) {
            ASSERT_TRUE(run.waitForReadyRead(20000)) << run.readAllStandardError().toStdString();
        }
        ASSERT_EQ(serverButtons(display), static_cast<unsigned>(Button1Mask));
        // The settings' folder becomes a plain file: the save cannot write.
        ASSERT_TRUE(root.rename("config", "config-away"));
        {
            QFile blocker(root.filePath("config"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        for (const int signal : c.sent) {
            ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), signal), 0);
            // A run that stands still cannot have handled the first one.
            if (c.frozen) QThread::msleep(300);
        }
        const bool finished = run.waitForFinished(20000);
        const std::string errors = run.readAllStandardError().toStdString();
        if (!finished) {
            run.kill();
            run.waitForFinished(5000);
        }
        EXPECT_TRUE(finished) << "a dialog waits for an answer? " << errors;
        EXPECT_EQ(serverButtons(display), 0u) << errors;
        const QStringList left =
            QDir(root.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(", ").toStdString();
        if (c.sent.size() == 1) {
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0);
            EXPECT_NE(errors.find("Your settings "), std::string::npos) << errors;
        }
        // Whatever happened, the button is up for the next case.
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
    while (!run.readAllStandardOutput().contains("ready")) {
        ASSERT_TRUE(run.waitForReadyRead(20000)) << run.readAllStandardError().toStdString();
    }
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
