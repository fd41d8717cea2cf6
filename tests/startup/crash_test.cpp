// The crash reporter inside the program's own application object: exceptions
// thrown by event handlers reach its dialog and its report file, and the main
// window's closing ends the run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <filesystem>
#include <functional>

#include "engine/runeunit.h"
#include "fifo.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/crashreport.h"
#include "support/virtualdesktop.h"

namespace {

using platform::DialogButton;

// Throws from its event handler, as a faulty button handler would.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("the rock moved away");
        return QObject::event(e);
    }
};

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramDir(folder.path().toStdString());
        desktop = testsupport::installVirtualDesktop();
        crashreport::setEnder([this](bool restart) { endings.push_back(restart); });
        thrower.setObjectName("startbutton");
    }
    void TearDown() override {
        crashreport::setEnder({});
        platform::install(nullptr);
        platform::setProgramDir("");
    }
    QString reportText() const {
        QFile file(QDir(folder.path()).filePath("bugreport.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void answer(DialogButton button) { desktop->queueAnswer({.button = button, .accept = true, .text = {}}); }
    void throwFromHandler() {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
    }

    QTemporaryDir folder;
    platform::VirtualDesktop* desktop = nullptr;
    std::vector<bool> endings;
    Thrower thrower;
};

TEST_F(CrashTest, ExceptionFromAHandlerReachesTheDialogAndTheReportFile) {
    throwFromHandler();  // returns: the unscripted answer is "continue"
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].text, "An error occurred in the application.");
    const QString report = reportText();
    EXPECT_TRUE(report.contains("An error occurred in the application.")) << report.toStdString();
    EXPECT_TRUE(report.contains("std::runtime_error: the rock moved away")) << report.toStdString();
    EXPECT_TRUE(report.contains("startbutton")) << report.toStdString();
    EXPECT_TRUE(endings.empty());
}

TEST_F(CrashTest, ExceptionsFromTimersAndPostedEventsInTheMessageLoopAreCaught) {
    bool ranAfter = false;
    QTimer::singleShot(0, [] { throw std::logic_error("timer handler"); });
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer::singleShot(5, [&] {
        ranAfter = true;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    EXPECT_TRUE(ranAfter) << "the program goes on after Continue";
    EXPECT_EQ(desktop->dialogLog().size(), 2u);
    EXPECT_TRUE(reportText().contains("std::runtime_error: the rock moved away"));
}

// Without a mail program the user is told where to write and which file to
// send, whether the shell refuses at once or gives up later.
TEST_F(CrashTest, MailThatCannotStartSaysWhereToWriteAndWhatToAttach) {
    using Answer = platform::VirtualDesktop::ShellAnswer;
    const std::string report = QDir(folder.path()).filePath("bugreport.txt").toStdString();
    const std::string expected = "Could not start a mail. Please write by hand to:\n\n" + crashreport::mailAddress() +
                                 "\n\nwith the bug report attached:\n\n" + report;
    for (const Answer shell : {Answer::Refuses, Answer::FailsLater}) {
        SCOPED_TRACE(shell == Answer::Refuses ? "refused at once" : "failing later");
        desktop->setShellAnswer(shell);
        const std::size_t before = desktop->dialogLog().size();
        answer(DialogButton::Yes);  // mail
        if (shell == Answer::Refuses) answer(DialogButton::Ok);  // the message comes at once
        answer(DialogButton::Ignore);                              // then continue
        throwFromHandler();
        QCoreApplication::processEvents();
        std::vector<std::string> texts;
        for (std::size_t i = before; i < desktop->dialogLog().size(); ++i) texts.push_back(desktop->dialogLog()[i].text);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), expected), 1) << ::testing::PrintToString(texts);
        EXPECT_TRUE(endings.empty());
    }
}

TEST_F(CrashTest, EachChoiceDoesWhatItSays) {
    // Mail, then show, then restart.
    answer(DialogButton::Yes);
    answer(DialogButton::No);
    answer(DialogButton::Ok);  // the shown report's own box
    answer(DialogButton::Retry);
    throwFromHandler();
    ASSERT_EQ(desktop->shellLog().size(), 1u);
    const std::string link = desktop->shellLog()[0].target;
    EXPECT_EQ(link.rfind("mailto:" + crashreport::mailAddress() + "?subject=Automated%20Grindolet%20Bug%20Report&body=", 0), 0u)
        << link;
    EXPECT_NE(link.find("the%20rock%20moved%20away"), std::string::npos) << link;
    // The dialog, the report shown, the dialog again, the dialog a third time.
    ASSERT_EQ(desktop->dialogLog().size(), 4u);
    EXPECT_EQ(desktop->dialogLog()[2].text, reportText().toStdString());
    EXPECT_EQ(endings, std::vector<bool>{true});

    answer(DialogButton::Abort);
    throwFromHandler();
    EXPECT_EQ(endings, (std::vector<bool>{true, false}));
}

TEST_F(CrashTest, AHandlerThrowingWhileTheDialogIsUpAddsToTheReport) {
    desktop->setDialogListener([this](const platform::DialogRecord& record) {
        if (record.text == crashreport::kErrorHeadline && desktop->dialogLog().size() == 1) {
            QEvent again(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &again);
        }
    });
    throwFromHandler();
    EXPECT_EQ(desktop->dialogLog().size(), 1u) << "no second dialog on top of the first";
    EXPECT_EQ(reportText().count("the rock moved away"), 2);
}

// Whatever sits under the report's name, the report is written as a new plain
// file: a planted link is replaced (its target untouched), a FIFO neither
// hangs the reporter nor swallows the report.
TEST_F(CrashTest, TheReportReplacesWhateverIsUnderItsName) {
    namespace fs = std::filesystem;
    const fs::path report = fs::path(folder.path().toStdString()) / "bugreport.txt";
    const fs::path victim = fs::path(folder.path().toStdString()) / "victim.txt";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a symbolic link to another file",
         [&] {
             QFile file(QString::fromStdString(victim.string()));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("precious");
             file.close();
             fs::create_symlink(victim, report);
         }},
        {"a dangling symbolic link", [&] { fs::create_symlink(victim, report); }},
        {"a FIFO", [&] { ASSERT_TRUE(testfifo::make(report.string())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(report);
        fs::remove(victim);
        c.plant();
        EXPECT_TRUE(testfifo::returnsWithoutWaiting(report.string(), [this] { throwFromHandler(); }));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
        EXPECT_TRUE(reportText().contains("the rock moved away"));
        if (fs::exists(victim)) {
            QFile file(QString::fromStdString(victim.string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("precious"));
        }
    }
}

TEST_F(CrashTest, ClosingTheMainWindowEndsTheRun) {
    TRune window;
    ASSERT_EQ(Rune, &window);
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // A guard in case the close never ends the loop.
    QTimer guard;
    guard.setSingleShot(true);
    bool guardFired = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(guardFired);
    EXPECT_TRUE(platform::clock().applicationEnding());
}

// Blocks the main thread from its event handler, as a stuck handler would.
class Blocker : public QObject {
public:
    std::atomic<bool> blocking{false};
    int block_ms = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        blocking = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(block_ms));
        blocking = false;
        return true;
    }
};

class FreezeTest : public CrashTest {
protected:
    void SetUp() override {
        CrashTest::SetUp();
        crashreport::setReporterStarter([this](std::int64_t pid, const platform::HeldInput& held) {
            const std::lock_guard<std::mutex> lock(mutex);
            started.push_back({pid, blocker.blocking.load(), held});
        });
    }
    void TearDown() override {
        crashreport::setReporterStarter({});
        CrashTest::TearDown();
    }
    // Runs the message loop for run_ms; a handler blocks it for block_ms from the start (0: none).
    void runLoop(int run_ms, int block_ms) {
        blocker.block_ms = block_ms;
        if (block_ms > 0) QCoreApplication::postEvent(&blocker, new QEvent(QEvent::User));
        QTimer::singleShot(run_ms, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    struct Start {
        std::int64_t pid = 0;
        bool whileBlocked = false;
        platform::HeldInput held;
    };
    std::vector<Start> startsSeen() {
        const std::lock_guard<std::mutex> lock(mutex);
        return started;
    }

    Blocker blocker;
    std::mutex mutex;
    std::vector<Start> started;
};

TEST_F(FreezeTest, AStuckHandlerIsReportedOnceWhileItIsStuck) {
    // The run holds a button and a key down when it freezes: the reporter is
    // told, so that it can let go of them.
    platform::input().sendButton(platform::MouseButton::Left, true);
    platform::input().sendKey(platform::key::Shift, true);
    const crashreport::FreezeWatchdog watchdog(300);
    runLoop(300, 1500);
    const std::vector<Start> starts = startsSeen();
    ASSERT_EQ(starts.size(), 1u) << "one report per freeze";
    EXPECT_EQ(starts[0].pid, static_cast<std::int64_t>(QCoreApplication::applicationPid()));
    EXPECT_TRUE(starts[0].whileBlocked);
    EXPECT_EQ(starts[0].held.buttons, std::vector<platform::MouseButton>{platform::MouseButton::Left});
    EXPECT_EQ(starts[0].held.keys, std::vector<platform::KeyCode>{platform::key::Shift});
    const QString report = reportText();
    EXPECT_TRUE(report.contains(crashreport::kFrozenHeadline)) << report.toStdString();
    EXPECT_TRUE(report.contains("the message loop has not run for")) << report.toStdString();
    // The main thread's state names the handler it is stuck in.
    EXPECT_TRUE(report.contains("inside the handler of User for a QObject")) << report.toStdString();
}

TEST_F(FreezeTest, ALoopThatRunsIsNotReportedAndASecondFreezeIsReportedAgain) {
    const crashreport::FreezeWatchdog watchdog(300);
    runLoop(600, 0);
    EXPECT_TRUE(startsSeen().empty());
    EXPECT_TRUE(reportText().isEmpty());
    runLoop(100, 1000);
    runLoop(100, 1000);
    EXPECT_EQ(startsSeen().size(), 2u);
}

// The watch's judgement on made-up timelines, looking whenever it asks to. The
// loop beats at least every 15 s while it runs, so it counts as still only
// from 15 s after its last beat; the engine's beats are seen at the looks.
TEST(FreezeWatch, ReportsOnlyWhenNeitherTheLoopNorTheEngineMovedForTheLimit) {
    constexpr std::int64_t kLimit = 60000, kBeat = 15000;
    using World = std::function<void(std::int64_t t, crashreport::FreezeWatch&)>;
    struct Case {
        const char* what;
        World world;  // what happens at t
        std::vector<std::int64_t> reports;
    };
    const Case cases[] = {
        {"the loop beats", [](std::int64_t t, crashreport::FreezeWatch& w) { if (t % kBeat == 0) w.loopRan(t); }, {}},
        {"the engine works, the loop never runs",
         [](std::int64_t t, crashreport::FreezeWatch&) { if (t % 100 == 0) platform::beatProgress(); },
         {}},
        {"the engine works for three minutes, then nothing moves",
         [](std::int64_t t, crashreport::FreezeWatch&) { if (t <= 180000 && t % 100 == 0) platform::beatProgress(); },
         {240000}},
        {"nothing moves, the loop runs once, nothing moves",
         [](std::int64_t t, crashreport::FreezeWatch& w) { if (t == 100000) w.loopRan(t); },
         {kBeat + kLimit, 100000 + kBeat + kLimit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        crashreport::FreezeWatch watch(kLimit, kBeat, 0);
        std::vector<std::int64_t> reports;
        for (std::int64_t t = 0; t <= 600000; t += 100) {
            c.world(t, watch);
            if (t >= watch.nextLook_ms() && watch.look(t)) reports.push_back(t);
        }
        EXPECT_EQ(reports, c.reports);
    }
}

// A stall while the program is idle and one while a task works on the screen
// without handling messages (reading through the screen it keeps for a whole
// search): each is reported once it has lasted the limit, however the looks
// fall, within one loop beat after that; a shorter one is not reported, nor
// the task's reading for longer than the limit.
TEST(FreezeWatch, AStallDuringATaskIsReportedAsSoonAsAnIdleOne) {
    constexpr std::int64_t kLimit = 60000, kBeat = 15000;
    testsupport::installVirtualDesktop();
    struct Case {
        const char* what;
        bool inTask;
        std::int64_t work_ms;  // how long the task reads the screen before it stalls
        std::int64_t stall_ms;
        bool reported;
    };
    const Case cases[] = {
        {"idle, 50 s", false, 2000, 50000, false},
        {"idle, 75 s", false, 2000, 75000, true},
        {"task, 50 s", true, 2000, 50000, false},
        {"task, 75 s", true, 2000, 75000, true},
        {"task, 90 s", true, 2000, 90000, true},
        {"task, 150 s", true, 2000, 150000, true},
        {"task reading for 200 s, then 75 s", true, 200000, 75000, true},
    };
    for (const Case& c : cases) {
        for (std::int64_t phase = 0; phase < 15; ++phase) {
            SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase));
            crashreport::FreezeWatch watch(kLimit, kBeat, 0);
            platform::Screen& screen = platform::screen();
            // The task starts after the program has been idle a while, so
            // that the watch has settled into its idle looks.
            const std::int64_t taskStart = 200000 + phase * 1300;
            const std::int64_t stallStart = taskStart + c.work_ms, stallEnd = stallStart + c.stall_ms;
            std::vector<std::int64_t> reports;
            for (std::int64_t t = 0; t <= stallEnd + 120000; t += 100) {
                const bool working = c.inTask && t >= taskStart && t < stallStart;
                const bool stalled = t >= stallStart && t < stallEnd;
                if (working) {
                    screen.readPixel(10, 10);
                } else if (!stalled && t % kBeat == 0) {
                    watch.loopRan(t);
                }
                if (t >= watch.nextLook_ms() && watch.look(t)) reports.push_back(t);
            }
            if (!c.reported) {
                EXPECT_TRUE(reports.empty()) << reports.front();
                continue;
            }
            if (reports.size() != 1u) {
                ADD_FAILURE() << reports.size() << " reports";
                continue;
            }
            EXPECT_GE(reports[0] - stallStart, kLimit);
            EXPECT_LE(reports[0] - stallStart, kLimit + kBeat);
        }
    }
    platform::install(nullptr);
}

// Each kind of screen read counts as the engine's progress: a task that does
// nothing but one kind of read for 200 s, never handling its messages, is not
// reported; the stall after it is, once it has lasted the limit.
TEST(FreezeWatch, EveryKindOfScreenReadIsProgress) {
    constexpr std::int64_t kLimit = 60000, kBeat = 15000;
    constexpr std::int64_t kTaskStart = 30000, kStallStart = kTaskStart + 200000;
    testsupport::installVirtualDesktop();
    const struct {
        const char* what;
        std::function<void(platform::Screen&)> read;
    } cases[] = {
        {"a pixel", [](platform::Screen& s) { s.readPixel(10, 10); }},
        {"an alternate pixel", [](platform::Screen& s) { s.readPixelAlternate(10, 10); }},
        {"a capture",
         [](platform::Screen& s) {
             platform::Frame frame;
             s.capture(0, 0, 8, 8, frame);
         }},
        {"a view",
         [](platform::Screen& s) {
             platform::FrameView view;
             s.view(0, 0, 8, 8, view);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        crashreport::FreezeWatch watch(kLimit, kBeat, 0);
        platform::Screen& screen = platform::screen();
        std::vector<std::int64_t> reports;
        for (std::int64_t t = 0; t <= kStallStart + 120000; t += 100) {
            if (t < kTaskStart) {
                if (t % kBeat == 0) watch.loopRan(t);
            } else if (t < kStallStart) {
                c.read(screen);
            }
            if (t >= watch.nextLook_ms() && watch.look(t)) reports.push_back(t);
        }
        if (reports.size() != 1u) {
            ADD_FAILURE() << reports.size() << " reports, the first at " << (reports.empty() ? -1 : reports[0]);
            continue;
        }
        EXPECT_GE(reports[0] - kStallStart, kLimit);
        EXPECT_LE(reports[0] - kStallStart, kLimit + kBeat);
    }
    platform::install(nullptr);
}

// The reporter run: the frozen headline with the usual choices; Restart and
// Close end the frozen run first and then let go of the button and key it
// held; Continue leaves it be, holding them.
TEST_F(CrashTest, TheFrozenReporterEndsTheFrozenRunOnRestartAndClose) {
    struct Case {
        DialogButton answer;
        std::vector<std::int64_t> ended;
        std::vector<bool> endings;
    };
    const Case cases[] = {
        {DialogButton::Retry, {4242}, {true}},
        {DialogButton::Abort, {4242}, {false}},
        {DialogButton::Ignore, {}, {}},
    };
    {
        QFile file(QDir(folder.path()).filePath("bugreport.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Grindolet bug report\nThe application seems to be frozen.\n");
    }
    for (const Case& c : cases) {
        std::vector<std::int64_t> ended;
        crashreport::setFrozenEnder([&](std::int64_t pid) {
            ended.push_back(pid);
            EXPECT_TRUE(endings.size() == 0) << "the frozen run ends before this one ends or restarts";
            EXPECT_TRUE(desktop->syntheticEvents().empty()) << "nothing is let go while the frozen run lives";
        });
        endings.clear();
        desktop->clearEvents();
        answer(DialogButton::No);  // show the report first
        answer(DialogButton::Ok);
        answer(c.answer);
        const std::size_t before = desktop->dialogLog().size();
        platform::HeldInput held;
        held.buttons = {platform::MouseButton::Left};
        held.keys = {platform::key::Shift};
        EXPECT_EQ(crashreport::showFrozenReport(4242, held), 0);
        using Kind = platform::InputEvent::Kind;
        const std::vector<platform::InputEvent> sent = desktop->syntheticEvents();
        if (c.ended.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].kind, Kind::ButtonUp);
            EXPECT_EQ(sent[0].button, platform::MouseButton::Left);
            EXPECT_EQ(sent[1].kind, Kind::KeyUp);
            EXPECT_EQ(sent[1].key, platform::key::Shift);
        }
        ASSERT_EQ(desktop->dialogLog().size(), before + 3);
        EXPECT_EQ(desktop->dialogLog()[before].text, crashreport::kFrozenHeadline);
        EXPECT_EQ(desktop->dialogLog()[before + 1].text, "Grindolet bug report\nThe application seems to be frozen.\n");
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(endings, c.endings);
        crashreport::setFrozenEnder({});
    }
}

TEST(FrozenRun, TheArgumentNamesTheFrozenRun) {
    struct Case {
        std::vector<const char*> args;
        std::int64_t pid;
    };
    const Case cases[] = {
        {{"grindolet", "--report-frozen", "1234"}, 1234}, {{"grindolet", "--report-frozen", "12x"}, 0},
        {{"grindolet", "--report-frozen"}, 0},            {{"grindolet", "--report-frozen", "-5"}, 0},
        {{"grindolet", "WAIT", "1234"}, 0},               {{"grindolet"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crashreport::frozenRunArgument(static_cast<int>(c.args.size()), c.args.data()), c.pid);
}

// What the frozen run held goes to the reporter run as one argument and comes
// back the same; an argument that says nothing or names no button or key
// gives nothing to let go of.
TEST(FrozenRun, WhatTheFrozenRunHeldTravelsInTheArguments) {
    using platform::MouseButton;
    platform::HeldInput all;
    all.buttons = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    all.keys = {platform::key::Shift, 'a', platform::key::F12};
    for (const platform::HeldInput& held : {all, platform::HeldInput{}}) {
        const std::string text = crashreport::heldArgument(held);
        const std::vector<const char*> args = {"grindolet", "--report-frozen", "1234", text.c_str()};
        const platform::HeldInput back = crashreport::frozenRunHeld(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(back.buttons, held.buttons) << text;
        EXPECT_EQ(back.keys, held.keys) << text;
    }
    for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
             {"grindolet", "--report-frozen", "1234"},
             {"grindolet", "--report-frozen", "1234", "-"},
             {"grindolet", "--report-frozen", "1234", "X,,-3"},
             {"grindolet", "WAIT", "1234", "L"}}) {
        EXPECT_TRUE(crashreport::frozenRunHeld(static_cast<int>(args.size()), args.data()).empty()) << args.back();
    }
}

// Only a run of this same program is ended for a frozen run.
TEST(FrozenRun, OnlyARunOfThisProgramCountsAndItIsEnded) {
    EXPECT_TRUE(platform::isThisProgram(platform::currentProcessId()));
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted(5000));
    EXPECT_FALSE(platform::isThisProgram(other.processId()));
    EXPECT_TRUE(platform::endProcess(other.processId(), 5000));
    EXPECT_TRUE(other.waitForFinished(5000));
    EXPECT_EQ(other.exitStatus(), QProcess::CrashExit);
}

TEST(CrashDialog, ShowsTheHeadlineAndAnswersWithTheButtonPressed) {
    using crashreport::Choice;
    struct Case {
        const char* button;
        bool canContinue;
        Choice expected;
    };
    const std::vector<Case> cases = {
        {"Send bug report", true, Choice::MailReport},   {"Show bug report", true, Choice::ShowReport},
        {"Continue application", true, Choice::Continue}, {"Restart application", true, Choice::Restart},
        {"Close application", true, Choice::Close},       {"Close application", false, Choice::Close},
    };
    for (const Case& c : cases) {
        crashreport::Incident incident;
        incident.headline = crashreport::kErrorHeadline;
        incident.canContinue = c.canContinue;
        QString headline;
        QStringList captions;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            headline = dialog->findChild<QLabel*>("headline")->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) captions << b->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == c.button) b->click();
        });
        crashreport::DialogPrompt prompt;
        EXPECT_EQ(prompt.ask(incident), c.expected) << c.button;
        EXPECT_EQ(headline.toStdString(), crashreport::kErrorHeadline);
        EXPECT_EQ(captions.contains("Continue application"), c.canContinue);
        EXPECT_EQ(captions.size(), c.canContinue ? 5 : 4);
    }
}

TEST(CrashReport, DescribesWhatWasThrown) {
    struct Case {
        std::exception_ptr error;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {std::make_exception_ptr(std::out_of_range("index 22")), "std::out_of_range: index 22"},
        {std::make_exception_ptr(42), "int"},
        {nullptr, "std::terminate was called without an exception in flight"},
    };
    for (const Case& c : cases) EXPECT_EQ(crashreport::describe(c.error), c.expected);
}

TEST(CrashReport, MailLinkEncodesTheReportAndCutsItShort) {
    const std::string shortLink = crashreport::mailtoLink("bugs@example.org", "a & b = c\nline two", "/x/bugreport.txt");
    EXPECT_EQ(shortLink,
              "mailto:bugs@example.org?subject=Automated%20Grindolet%20Bug%20Report&body=a%20%26%20b%20%3D%20c%0D%0Aline%20two");

    const std::string longLink = crashreport::mailtoLink("bugs@example.org", std::string(5000, 'x'), "/x/bugreport.txt");
    const std::string body = QUrl::fromPercentEncoding(QByteArray::fromStdString(longLink.substr(longLink.find("&body=") + 6)))
                                 .toStdString();
    EXPECT_LT(body.size(), 1700u);
    EXPECT_NE(body.find("The whole report is in /x/bugreport.txt."), std::string::npos);
}

TEST(CrashReport, MailAddressIsASettingWithADefault) {
    QSettings settings("Grindolet", "Grindolet");
    settings.remove(crashreport::kMailToKey);
    EXPECT_EQ(crashreport::mailAddress(), crashreport::kDefaultMailTo);
    settings.setValue(crashreport::kMailToKey, "reports@example.net");
    settings.sync();
    EXPECT_EQ(crashreport::mailAddress(), "reports@example.net");
    settings.remove(crashreport::kMailToKey);
}

}  // namespace

// This test program runs inside the program's own application object.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) {
        // Listing runs no test: no application, and no exit-time leak check
        // of the sanitizer builds, which would only see what libraries keep.
        const int result = RUN_ALL_TESTS();
        std::fflush(stdout);
        std::_Exit(result);
    }
    setenv("GRINDOLET_PLATFORM", "virtual", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    unsetenv("DISPLAY");  // the offscreen platform would open it
    QStandardPaths::setTestModeEnabled(true);
    GrindoletApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
