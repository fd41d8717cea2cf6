// The start-up block: command-line words, the permanent forms in their order,
// the new-version greeting, and the program run as a whole.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>

#include <csignal>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/autotrainareaunit.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/positionunit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/helpfiles.h"
#include "services/menus.h"
#include "services/picviewunit.h"
#include "services/screenshotunit.h"
#include "services/settingsunit.h"
#include "services/splashunit.h"
#include "services/startup.h"
#include "services/statranking.h"
#include "services/statuploadunit.h"
#include "services/storedsettings.h"
#include "services/updatecenter.h"
#include "support/loadedlibraries.h"
#include "support/virtualdesktop.h"

namespace {

using startup::CommandWord;

TEST(CommandWords, OnlyTheExactFirstArgumentCounts) {
    struct Case {
        std::vector<const char*> args;
        CommandWord expected;
    };
    const std::vector<Case> cases = {
        {{"grindolet"}, CommandWord::None},
        {{"grindolet", "WAIT"}, CommandWord::Pause},
        {{"grindolet", "WAIT", "more", "words"}, CommandWord::Pause},
        {{"grindolet", "wait"}, CommandWord::None},
        {{"grindolet", "Wait"}, CommandWord::None},
        {{"grindolet", "WAIT "}, CommandWord::None},
        {{"grindolet", ""}, CommandWord::None},
        {{"grindolet", "NEWVER"}, CommandWord::NewVersion},
        {{"grindolet", "newver"}, CommandWord::None},
        {{"grindolet", "other", "WAIT"}, CommandWord::None},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string("[") + a + "]";
        EXPECT_EQ(startup::commandWord(static_cast<int>(c.args.size()), c.args.data()), c.expected) << shown;
    }
}

// One permanent form: its global, the caption it must carry.
struct FormInfo {
    std::string global;
    std::function<QWidget*()> get;
    std::string caption;
};

std::vector<FormInfo> permanentForms() {
    return {
        {"Rune", [] { return Rune; }, "Grindolet"},
        {"runepos", [] { return runepos; }, "Close this window when it is in position."},
        {"autosmithform", [] { return autosmithform; }, "AutoSmithing"},
        {"AutoCraft", [] { return AutoCraft; }, "AutoCraft"},
        {"Staytheresetup", [] { return Staytheresetup; }, "StayThere Setup and Controls"},
        {"bonecollector", [] { return bonecollector; }, "Bone Collector"},
        {"bankrun", [] { return bankrun; }, "Bank Run"},
        {"stats", [] { return stats; }, "Stat Ranking"},
        {"statupload", [] { return statupload; }, "Stat Uploader"},
        {"picview", [] { return picview; }, "Screenshot"},
        {"autotrainarea", [] { return autotrainarea; }, "AutoTrain Area"},
        {"Settings", [] { return Settings; }, "Settings"},
        {"screenshotform", [] { return screenshotform; }, "Shotreel"},
        {"Roadmapform", [] { return Roadmapform; }, "Roadmap Navigation"},
    };
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramDir(folder.path().toStdString());
        resetEngineState();
        desktop = testsupport::installVirtualDesktop();
    }
    void TearDown() override {
        startup::destroyPermanentForms();
        platform::install(nullptr);
        platform::setProgramDir("");
        helpfiles::setHelpFile(helpfiles::kContentsPage);
    }
    std::string beside(const char* name) const { return QDir(folder.path()).filePath(name).toStdString(); }
    void writeUpdateScript() const {
        QFile script(QString::fromStdString(beside(startup::kUpdateScript)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("@echo off\r\n");
    }

    QTemporaryDir folder;
    platform::VirtualDesktop* desktop = nullptr;
};

TEST_F(StartupTest, PermanentFormsAreCreatedInOrderWithTheirCaptions) {
    const std::vector<FormInfo> forms = permanentForms();
    std::vector<std::string> order;
    startup::createPermanentForms([&](const std::string& name) {
        // At each creation the form's global is set and no later form exists yet.
        const std::size_t index = order.size();
        order.push_back(name);
        ASSERT_LT(index, forms.size());
        EXPECT_NE(forms[index].get(), nullptr) << name;
        for (std::size_t later = index + 1; later < forms.size(); ++later)
            EXPECT_EQ(forms[later].get(), nullptr) << forms[later].global << " exists before " << name;
    });
    std::vector<std::string> expected;
    for (const FormInfo& f : forms) expected.push_back(f.global);
    EXPECT_EQ(order, expected);
    for (const FormInfo& f : forms) {
        ASSERT_NE(f.get(), nullptr) << f.global;
        EXPECT_EQ(f.get()->windowTitle().toStdString(), f.caption) << f.global;
        EXPECT_TRUE(f.get()->isWindow()) << f.global;
        EXPECT_FALSE(f.get()->isVisible()) << f.global << " is shown by start-up";
    }
    startup::destroyPermanentForms();
    for (const FormInfo& f : forms) EXPECT_EQ(f.get(), nullptr) << f.global;
}

TEST_F(StartupTest, NormalRunShowsTheMainWindowAfterThePauseAndFreesTheSplash) {
    const std::int64_t start_ms = desktop->nowMs();
    ASSERT_TRUE(startup::startNormalRun(CommandWord::None));
    EXPECT_EQ(splashscreen, nullptr);
    EXPECT_GE(desktop->nowMs() - start_ms, startup::kSplashHold_ms);
    ASSERT_NE(Rune, nullptr);
    EXPECT_TRUE(Rune->isVisible());
    EXPECT_TRUE(desktop->dialogLog().empty()) << "a normal start greets nobody";
    // The help pages are beside the program once the main window exists.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(helpfiles::helpFile())));
    EXPECT_EQ(helpfiles::helpFile(), QDir(folder.path()).filePath("grindolet-help/index.html").toStdString());
}

TEST_F(StartupTest, NewVersionRemovesTheScriptAndGreetsBeforeAnyForm) {
    writeUpdateScript();
    bool runeExistedAtGreeting = true;
    bool splashUpAtGreeting = false;
    desktop->setDialogListener([&](const platform::DialogRecord&) {
        runeExistedAtGreeting = Rune != nullptr;
        splashUpAtGreeting = splashscreen != nullptr && splashscreen->isVisible();
    });
    ASSERT_TRUE(startup::startNormalRun(CommandWord::NewVersion));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(beside(startup::kUpdateScript))));
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].text,
              "Welcome to the new version of the Grindolet! You can read the help file to get information on any new "
              "functions.");
    EXPECT_EQ(desktop->dialogLog()[0].caption, "Grindolet");
    EXPECT_FALSE(runeExistedAtGreeting);
    EXPECT_TRUE(splashUpAtGreeting);

    // A second such run finds no script and only greets.
    startup::destroyPermanentForms();
    ASSERT_TRUE(startup::startNormalRun(CommandWord::NewVersion));
    EXPECT_EQ(desktop->dialogLog().size(), 2u);
}

TEST_F(StartupTest, CheckForUpdatesOpensTheUpdateCentre) {
    menus::formlinks = {};
    ASSERT_TRUE(startup::startNormalRun(CommandWord::None));
    EXPECT_TRUE(Rune->Checkforupdates1->isEnabled());
    ASSERT_TRUE(menus::formlinks.showupdatecenter);
    // The centre opens modally: close it as soon as it shows.
    QTimer::singleShot(0, [] {
        ASSERT_NE(updatecenter, nullptr);
        EXPECT_EQ(updatecenter->windowTitle(), "Update Center");
        updatecenter->close();
    });
    Rune->Checkforupdates1->trigger();
    EXPECT_EQ(updatecenter, nullptr);  // it freed itself
    menus::formlinks = {};
}

TEST_F(StartupTest, TheScriptIsFoundWhateverTheCaseOfItsName) {
    QFile script(QString::fromStdString(beside("UpdateScript.SH")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    startup::greetNewVersion();
    EXPECT_FALSE(script.exists());
}

// A signal that asks the program to end while it holds a button and a key
// down: the run closes as on the user's close, letting go of both and saving
// the settings, and its message loop returns as after that close.
TEST_F(StartupTest, AnEndSignalClosesTheRunLettingGoOfWhatItHolds) {
    const QString settings = QString::fromStdString(storedsettings::settingsFile());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(startup::startNormalRun(CommandWord::None));
        startup::closeOnEndSignals();
        QFile::remove(settings);  // the first run wrote it at start
        platform::input().sendButton(platform::MouseButton::Left, true);
        platform::input().sendKey(platform::key::Shift, true);
        desktop->clearEvents();
        ASSERT_EQ(::raise(signal), 0);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the close ends the message loop";
        platform::releaseEndSignals();
        EXPECT_TRUE(platform::ending());
        EXPECT_FALSE(Rune->isVisible());
        EXPECT_FALSE(desktop->buttonHeld(platform::MouseButton::Left));
        // Both let go, and nothing else sent.
        using Kind = platform::InputEvent::Kind;
        const std::vector<platform::InputEvent> sent = desktop->syntheticEvents();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].kind, Kind::ButtonUp);
        EXPECT_EQ(sent[0].button, platform::MouseButton::Left);
        EXPECT_EQ(sent[1].kind, Kind::KeyUp);
        EXPECT_EQ(sent[1].key, platform::key::Shift);
        EXPECT_TRUE(QFile::exists(settings));
        startup::destroyPermanentForms();
        resetEngineState();
        desktop = testsupport::installVirtualDesktop();
    }
}

// The user's close while the run holds a button and the settings cannot be
// written: the button is let go before the save says why it did not save.
TEST_F(StartupTest, TheUsersCloseLetsGoOfWhatTheRunHoldsBeforeTheSaveAsks) {
    ASSERT_TRUE(startup::startNormalRun(CommandWord::None));
    // The settings were read before their folder goes (see below).
    storedsettings::savesetup();
    Rune->FormPaint();
    // The settings' folder is a plain file: nothing can be written below it.
    const std::string blocker = beside("blocker");
    {
        QFile file(QString::fromStdString(blocker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    storedsettings::setSettingsFile(blocker + "/Grindolet.conf");
    platform::input().sendButton(platform::MouseButton::Left, true);
    std::vector<std::string> told;
    std::vector<bool> heldWhileTold;
    desktop->setDialogListener([&](const platform::DialogRecord& record) {
        told.push_back(record.text);
        heldWhileTold.push_back(desktop->buttonHeld(platform::MouseButton::Left));
    });
    QTimer::singleShot(0, [] { Rune->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    desktop->setDialogListener({});
    storedsettings::setSettingsFile("");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Your settings "), std::string::npos) << told[0];
    EXPECT_EQ(heldWhileTold, std::vector<bool>{false});
    EXPECT_FALSE(desktop->buttonHeld(platform::MouseButton::Left));
}

// An end signal while the settings cannot be written: no dialog waits for
// an answer; why nothing was saved goes to the activity log (and the error
// stream), and the run ends.
TEST_F(StartupTest, AnEndSignalAsksNothingWhenTheSettingsCannotBeWritten) {
    ASSERT_TRUE(startup::startNormalRun(CommandWord::None));
    // A run that has read its settings (no first run) before their folder
    // goes: otherwise the first paint, if it came before the signal, would
    // rightly say at load that the file cannot be read.
    storedsettings::savesetup();
    Rune->FormPaint();
    ASSERT_TRUE(desktop->dialogLog().empty());
    startup::closeOnEndSignals();
    const std::string blocker = beside("blocker");
    {
        QFile file(QString::fromStdString(blocker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    storedsettings::setSettingsFile(blocker + "/Grindolet.conf");
    const std::size_t dialogsBefore = desktop->dialogLog().size();
    ASSERT_EQ(::raise(SIGTERM), 0);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    platform::releaseEndSignals();
    storedsettings::setSettingsFile("");
    EXPECT_EQ(desktop->dialogLog().size(), dialogsBefore);
    EXPECT_TRUE(Rune->Logwin->toPlainText().contains("Your settings ")) << Rune->Logwin->toPlainText().toStdString();
}

// What each end signal did before the run caught it.
void earlierTerm(int) {}
void earlierInt(int, siginfo_t*, void*) {}

// The first end signal is handed to the message loop. A signal the run was
// started to ignore (as nohup does with SIGHUP) stays ignored, and once the run
// puts the signals back, each does again exactly what it did before: its own
// handler with its own flags and mask, also after a signal came in.
TEST(EndSignals, TheFirstIsHandedToTheLoopAndTheEarlierDispositionsComeBack) {
    const auto dispositionOf = [](int signal) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        return action;
    };
    struct sigaction term {}, interrupt {}, hangup {};
    term.sa_handler = earlierTerm;
    sigemptyset(&term.sa_mask);
    sigaddset(&term.sa_mask, SIGUSR1);
    term.sa_flags = SA_RESTART;
    interrupt.sa_sigaction = earlierInt;
    sigemptyset(&interrupt.sa_mask);
    interrupt.sa_flags = SA_SIGINFO | SA_NODEFER;
    hangup.sa_handler = SIG_IGN;
    sigemptyset(&hangup.sa_mask);
    struct sigaction saved[3] {};
    ASSERT_EQ(sigaction(SIGTERM, &term, &saved[0]), 0);
    ASSERT_EQ(sigaction(SIGINT, &interrupt, &saved[1]), 0);
    ASSERT_EQ(sigaction(SIGHUP, &hangup, &saved[2]), 0);

    for (const bool signalled : {false, true}) {
        SCOPED_TRACE(signalled ? "after a signal" : "without a signal");
        std::vector<int> seen;
        platform::catchEndSignals([&seen](int signal) { seen.push_back(signal); });
        EXPECT_EQ(dispositionOf(SIGHUP).sa_handler, SIG_IGN);
        EXPECT_NE(dispositionOf(SIGTERM).sa_handler, earlierTerm);
        EXPECT_NE(dispositionOf(SIGINT).sa_sigaction, earlierInt);
        if (signalled) {
            ASSERT_EQ(::raise(SIGINT), 0);
            for (QDeadlineTimer deadline(10000); seen.empty() && !deadline.hasExpired();)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(seen, std::vector<int>{SIGINT});
        }
        platform::releaseEndSignals();
        const struct sigaction nowTerm = dispositionOf(SIGTERM), nowInt = dispositionOf(SIGINT);
        EXPECT_EQ(nowTerm.sa_handler, earlierTerm);
        EXPECT_EQ(nowTerm.sa_flags & (SA_RESTART | SA_SIGINFO), SA_RESTART);
        EXPECT_TRUE(sigismember(&nowTerm.sa_mask, SIGUSR1));
        EXPECT_EQ(nowInt.sa_sigaction, earlierInt);
        EXPECT_EQ(nowInt.sa_flags & (SA_SIGINFO | SA_NODEFER), SA_SIGINFO | SA_NODEFER);
        EXPECT_EQ(dispositionOf(SIGHUP).sa_handler, SIG_IGN);
    }
    for (int i = 0; i < 3; ++i) sigaction(std::array{SIGTERM, SIGINT, SIGHUP}[i], &saved[i], nullptr);
}

TEST(Splash, ThePictureWithTheRedLoadingLine) {
    Tsplashscreen splash;
    EXPECT_EQ(splash.size(), QSize(520, 512));
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture(":/other/splash.png");
    ASSERT_FALSE(picture.isNull()) << "the splash picture is missing from the resources";
    EXPECT_EQ(shown.pixel(260, 80), picture.convertToFormat(QImage::Format_RGB32).pixel(260, 80));
    EXPECT_EQ(shown.pixel(400, 20), picture.convertToFormat(QImage::Format_RGB32).pixel(400, 20));
    int red = 0;
    for (int y = 472; y < 472 + 19; ++y)
        for (int x = 16; x < 300; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    EXPECT_GT(red, 100) << "the red loading line at (16, 472)";
    int redElsewhere = 0;
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 520; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++redElsewhere;
        }
    EXPECT_EQ(redElsewhere, 0);
}

// ---- the program itself ----

QString programPath() { return QStringLiteral(GRINDOLET_EXECUTABLE); }

QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "GRINDOLET_PLATFORM"}) env.remove(name);
    return env;
}

TEST(Program, PauseRunSleepsAndEndsWithoutADisplay) {
    for (const QStringList& args : {QStringList{"WAIT"}, QStringList{"WAIT", "NEWVER", "x"}}) {
        QProcess run;
        run.setProcessEnvironment(withoutDisplay());
        QElapsedTimer clock;
        clock.start();
        run.start(programPath(), args);
        ASSERT_TRUE(run.waitForFinished(30000)) << args.join(' ').toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        // A sleep cannot end early.
        EXPECT_GE(clock.elapsed(), startup::kPauseRun_ms);
    }
}

// A desktop that cannot be used: one line on the error stream, exit code 1,
// no report file and no window waiting for nobody.
TEST(Program, AnUnusableDesktopEndsTheRunWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> set;
    };
    const Case cases[] = {
        {"no DISPLAY", {}},
        {"a DISPLAY that points nowhere", {{"DISPLAY", ":4242"}}},
        {"the offscreen platform and no DISPLAY", {{"QT_QPA_PLATFORM", "offscreen"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString copy = QDir(dir.path()).filePath("grindolet");
        ASSERT_TRUE(QFile::copy(programPath(), copy));
        QProcessEnvironment env = withoutDisplay();
        for (const auto& [name, value] : c.set) env.insert(name, value);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(copy, {});
        const bool finished = run.waitForFinished(20000);
        if (!finished) run.kill();
        ASSERT_TRUE(finished);
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
        EXPECT_TRUE(errors.startsWith("grindolet: Cannot open the X display")) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("bugreport.txt")));
    }
}

// Runs a copy of the program in a folder of its own (its files go beside it) on
// the virtual desktop until its help pages appear, which the main window's
// creation writes; then ends it.
struct ProgramRun {
    QTemporaryDir dir;
    QProcess process;
    bool reachedMainWindow = false;

    void start(const QStringList& args) {
        const QString copy = QDir(dir.path()).filePath("grindolet");
        ASSERT_TRUE(QFile::copy(programPath(), copy));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GRINDOLET_PLATFORM", "virtual");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", configDir());
        process.setProcessEnvironment(env);
        process.start(copy, args);
        ASSERT_TRUE(process.waitForStarted(10000));
        const QString contents = QDir(dir.path()).filePath("grindolet-help/index.html");
        for (int tries = 0; tries < 300 && !reachedMainWindow; ++tries) {
            if (process.waitForFinished(100)) break;  // it must not end by itself
            reachedMainWindow = QFile::exists(contents);
        }
    }
    QString configDir() const { return QDir(dir.path()).filePath("config"); }
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

TEST(Program, LowerCaseWaitIsANormalStart) {
    ProgramRun run;
    run.start({"wait"});
    EXPECT_TRUE(run.reachedMainWindow);
    EXPECT_EQ(run.process.state(), QProcess::Running) << run.process.readAllStandardError().toStdString();
}

// The browser engine is loaded when the game page is first opened, and
// libcurl at the first transfer: never by the start.
TEST(Program, StartsWithoutTheBrowserEngineOrLibcurl) {
    ProgramRun run;
    run.start({});
    ASSERT_TRUE(run.reachedMainWindow);
    ASSERT_TRUE(testsupport::libraryMapped("libQt6Widgets", run.process.processId())) << "its libraries cannot be read";
    EXPECT_FALSE(testsupport::libraryMapped("libQt6WebEngine", run.process.processId()));
    EXPECT_FALSE(testsupport::libraryMapped("libcurl", run.process.processId()));
}

TEST(Program, NewVersionRunDeletesTheUpdateScript) {
    ProgramRun run;
    ASSERT_TRUE(run.dir.isValid());
    const QString script = QDir(run.dir.path()).filePath(startup::kUpdateScript);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    run.start({"NEWVER"});
    EXPECT_TRUE(run.reachedMainWindow);
    EXPECT_FALSE(QFile::exists(script));
    EXPECT_EQ(run.process.state(), QProcess::Running);
}

// Whether the process has a handler of its own for the signal.
bool catches(qint64 pid, int signal) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask >> (signal - 1) & 1u) != 0;
    }
    return false;
}

// The program itself, asked to end by a signal: it closes as on the user's
// close, saving its settings, and ends normally.
TEST(Program, AnEndSignalIsAClose) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ProgramRun run;
        run.start({});
        ASSERT_TRUE(run.reachedMainWindow);
        const QString settings = QDir(run.configDir()).filePath("Grindolet/Grindolet.conf");
        // Once the message loop is about to run, the signal is caught.
        for (int tries = 0; tries < 200 && !catches(run.process.processId(), signal); ++tries) QThread::msleep(50);
        ASSERT_TRUE(catches(run.process.processId(), signal));
        QFile::remove(settings);  // written only by the close
        ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), signal), 0);
        ASSERT_TRUE(run.process.waitForFinished(20000));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 0) << run.process.readAllStandardError().toStdString();
        EXPECT_TRUE(QFile::exists(settings));
    }
}

}  // namespace
