/*
 * Handles failures: builds a text report, saves it beside the program, and asks the user whether
 * to mail it, show it, continue, restart or close, through a prompt chosen for the environment.
 * The terminate handler and the application's notify both pass exceptions to handle. A watchdog
 * thread compares the message loop's timer ticks and the platform's progress beats against a
 * limit. When both stand still too long, it writes a freeze report and starts a second run of the
 * program with the frozen process id and the held input; that run shows the report, ends the
 * frozen run and releases its held buttons and keys. Setter hooks let tests replace the prompt,
 * the ender, the reporter starter and the frozen ender.
 */
#include "services/crashreport.h"

#include <cxxabi.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/safefile.h"
#include "platform/settingsfile.h"
#include "services/shellopen.h"
#include "services/storedsettings.h"

namespace crashreport {

namespace {

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter; any nonzero
    // status makes the function return the mangled name unchanged.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// Mail programs and the desktop's opener choke on very long links.
constexpr std::size_t kMailBodyLimit = 1500;

}  // namespace

// ---- the prompts ----

Choice DialogPrompt::ask(const Incident& incident) {
    // Built anew on each call and run modally; the button lambdas hold dialog and chosen by
    // reference, which holds up only because exec blocks until the dialog is done.
    QDialog dialog;
    dialog.setWindowTitle("Grindolet");
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(incident.headline), &dialog);
    text->setObjectName("headline");
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    top->addWidget(text, 1);
    layout->addLayout(top);
    if (!incident.reportPath.empty()) {
        auto* where = new QLabel("The bug report was saved as " + QString::fromStdString(incident.reportPath) + ".", &dialog);
        where->setWordWrap(true);
        where->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(where);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    // The answer when the window is closed without pressing a button: Continue if the incident
    // allows it, else Close.
    Choice chosen = incident.canContinue ? Choice::Continue : Choice::Close;
    auto add = [&](const char* caption, Choice choice) {
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &chosen, choice] {
            chosen = choice;
            dialog.accept();
        });
        return button;
    };
    add("Send bug report", Choice::MailReport);
    add("Show bug report", Choice::ShowReport);
    // Continue is offered only when the incident allows it, and is then the default button.
    if (incident.canContinue) add("Continue application", Choice::Continue)->setDefault(true);
    add("Restart application", Choice::Restart);
    add("Close application", Choice::Close);
    layout->addWidget(buttons);
    // The result of exec is not used; the clicked button's choice is carried in chosen.
    dialog.exec();
    return chosen;
}

void DialogPrompt::showReport(const Incident& incident) {
    QDialog dialog;
    dialog.setWindowTitle("Grindolet bug report");
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(QString::fromStdString(incident.report), &dialog);
    text->setReadOnly(true);
    // NoWrap keeps the report's aligned "name : value" columns intact.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setMinimumSize(560, 320);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

namespace {

// Through the platform's message box, so that the virtual desktop records the
// text and answers from its script (its unscripted answer is the first button:
// continue). Yes mails, No shows, Retry restarts, Abort closes.
class PlatformPrompt final : public Prompt {
public:
    Choice ask(const Incident& incident) override {
        platform::MessageRequest request;
        request.kind = platform::DialogKind::Error;
        request.caption = "Grindolet";
        request.text = incident.headline;
        request.buttons.clear();
        // Ignore comes first only when continuing is allowed, so it is the first button the
        // virtual desktop answers with.
        if (incident.canContinue) request.buttons.push_back(platform::DialogButton::Ignore);
        request.buttons.insert(request.buttons.end(), {platform::DialogButton::Yes, platform::DialogButton::No,
                                                       platform::DialogButton::Retry, platform::DialogButton::Abort});
        switch (platform::dialogs().message(request)) {
            case platform::DialogButton::Yes: return Choice::MailReport;
            case platform::DialogButton::No: return Choice::ShowReport;
            case platform::DialogButton::Retry: return Choice::Restart;
            case platform::DialogButton::Abort: return Choice::Close;
            // Ignore, or any other answer, becomes Continue when allowed, otherwise Close.
            default: return incident.canContinue ? Choice::Continue : Choice::Close;
        }
    }

    void showReport(const Incident& incident) override {
        platform::MessageRequest request;
        request.kind = platform::DialogKind::Information;
        request.caption = "Grindolet bug report";
        request.text = incident.report;
        platform::dialogs().message(request);
    }
};

// Before the application object exists no window can be shown: the report
// goes to the error stream and the run closes.
class StreamPrompt final : public Prompt {
public:
    Choice ask(const Incident& incident) override {
        std::fprintf(stderr, "%s\n%s\n", incident.headline.c_str(), incident.report.c_str());
        // Close is the only answer, so decide returns on the first round.
        return Choice::Close;
    }
    void showReport(const Incident&) override {}
};

Prompt* customPrompt = nullptr;
std::function<void(bool)> customEnder;

// Checks in order: a test's custom prompt; the stream when there is no QApplication (none at all,
// or only a core application); the platform message box on the virtual platform; otherwise the Qt
// dialog. The static prompts are built on first use.
Prompt& prompt() {
    if (customPrompt != nullptr) return *customPrompt;
    static DialogPrompt dialogPrompt;
    static PlatformPrompt platformPrompt;
    static StreamPrompt streamPrompt;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return streamPrompt;
    if (platform::installed() && platform::current().name() == "virtual") return platformPrompt;
    return dialogPrompt;
}

[[noreturn]] void endNow(bool restart) {
    if (restart) {
        // Without an application object, the executable's path comes from /proc/self/exe.
        const QString program = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath()
                                                                        : QString("/proc/self/exe");
        // Started with no arguments, so the new copy starts as a normal run.
        QProcess::startDetached(program, {});
    }
    // The state that threw cannot be trusted to shut down in order.
    std::_Exit(restart ? 0 : 1);
}

void end(bool restart) {
    // A custom ender returns, so code after a call to end can still run when one is set.
    if (customEnder) {
        customEnder(restart);
        return;
    }
    endNow(restart);
}

// A report that grows keeps what was there, as long as that is a plain file;
// the file is always written anew beside the old and renamed over it.
std::string writeReport(const std::string& report, bool append) {
    // Returns the path on success and an empty string when writing fails, which the dialog then
    // treats as no saved report; appending puts the old text and a line break before the new
    // report.
    const std::string path = platform::besideProgram(kReportFile);
    QByteArray text;
    if (append) {
        if (auto before = platform::readRegularFile(path)) text = *before + "\n";
    }
    text += QByteArray::fromStdString(report);
    return platform::writeFileReplacing(path, text) ? path : std::string();
}

// True while handle waits in decide, so that a nested failure appends to the file instead of
// prompting again.
bool reporting = false;

// Asks until the user has chosen to continue, restart or close; mailing and
// showing the report come back to the dialog.
Choice decide(const Incident& incident) {
    for (;;) {
        // The prompt is picked again on every round.
        const Choice choice = prompt().ask(incident);
        if (choice == Choice::MailReport) {
            // Without a mail program the user still learns where to send what.
            const std::string address = mailAddress();
            // byHand holds the address plus, when a file was saved, its path; it is the text given
            // to openOrTell together with the link.
            std::string byHand = address;
            if (!incident.reportPath.empty())
                byHand += "\n\nwith the bug report attached:\n\n" + incident.reportPath;
            shellopen::openOrTell(mailtoLink(address, incident.report, incident.reportPath),
                                  shellopen::Kind::Mail, "Grindolet", byHand);
        } else if (choice == Choice::ShowReport) {
            prompt().showReport(incident);
        } else {
            return choice;
        }
    }
}

// Test hooks that replace starting the reporter run and ending the frozen process.
std::function<void(std::int64_t, const platform::HeldInput&)> customStarter;
std::function<void(std::int64_t)> customFrozenEnder;

// The innermost handler the main thread is in (class names are static text).
std::atomic<const char*> handlingClass{nullptr};
// Atomic because the watchdog thread reads these in mainThreadState while HandlingNote on the main
// thread writes them.
std::atomic<int> handlingEvent{0};
std::atomic<int> handlingDepth{0};

// The steady clock is used so changes to the wall clock cannot fake or hide a freeze; watch turns
// these milliseconds back into steady_clock time points, so both must use this clock.
std::int64_t steadyNow_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void startReporter(std::int64_t pid, const platform::HeldInput& held) {
    if (customStarter) {
        customStarter(pid, held);
        return;
    }
    // Starts a second copy with the frozen marker, this id and the held input, such as "L,42" for
    // the left button and key 42, or "-" for nothing; frozenRunArgument and frozenRunHeld read
    // them back.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {kFrozenArgument, QString::number(pid), QString::fromStdString(heldArgument(held))});
}

void endFrozen(std::int64_t pid) {
    if (customFrozenEnder) {
        customFrozenEnder(pid);
        return;
    }
    // The id comes from our command line: end nothing but a run of this program.
    if (platform::isThisProgram(pid)) platform::endProcess(pid, 5000);
}

}  // namespace

// Keeps the outer handler's receiver and event so nested notify calls restore them on return; the
// depth counts the nesting.
HandlingNote::HandlingNote(QObject* receiver, QEvent* event)
    : previousClass_(handlingClass.load()), previousEvent_(handlingEvent.load()) {
    handlingClass = receiver != nullptr ? receiver->metaObject()->className() : nullptr;
    handlingEvent = event != nullptr ? static_cast<int>(event->type()) : 0;
    ++handlingDepth;
}

// Also runs while an exception unwinds, so a throwing handler still leaves depth and note
// balanced.
HandlingNote::~HandlingNote() {
    --handlingDepth;
    handlingClass = previousClass_;
    handlingEvent = previousEvent_;
}

std::string mainThreadState() {
    const int depth = handlingDepth.load();
    // Example: at depth 2 inside a MouseButtonPress for a QPushButton the text ends
    // "...MouseButtonPress for a QPushButton, 2 handlers deep".
    if (depth == 0) return "main thread: between events (no handler running)";
    const char* receiver = handlingClass.load();
    const int type = handlingEvent.load();
    // valueToKey gives null for event types that have no name in the enum, and then the number is
    // shown.
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    std::string text = "main thread: inside the handler of ";
    text += name != nullptr ? name : "event " + std::to_string(type);
    text += " for a ";
    text += receiver != nullptr ? receiver : "(no receiver)";
    text += ", " + std::to_string(depth) + (depth == 1 ? " handler" : " handlers") + " deep";
    return text;
}

// At construction both the loop and the progress count as just moved; the first look is one loop
// beat away.
FreezeWatch::FreezeWatch(std::int64_t limit_ms, std::int64_t loopBeat_ms, std::int64_t now_ms)
    : limit_ms_(limit_ms),
      loopBeat_ms_(loopBeat_ms),
      loopRan_ms_(now_ms),
      progress_(platform::progressBeats()),
      progressSeen_ms_(now_ms),
      nextLook_ms_(now_ms + loopBeat_ms) {}

// Called by the timer on the main thread; look reads loopRan_ms_ on the watchdog thread, hence its
// atomic load.
void FreezeWatch::loopRan(std::int64_t now_ms) { loopRan_ms_ = now_ms; }

bool FreezeWatch::look(std::int64_t now_ms) {
    // The engine's beats are only counted here: when they moved, the run read
    // the screen after the previous look. Looks come at least every loop beat,
    // so that such a move is never older than one beat when it is counted.
    const std::uint64_t progress = platform::progressBeats();
    if (progress != progress_) {
        progress_ = progress;
        progressSeen_ms_ = now_ms;
    }
    // The loop counts as alive until one beat after its last tick, since the next tick is not due
    // before then.
    const std::int64_t loopStill_ms = loopRan_ms_.load() + loopBeat_ms_;
    // Example: limit 60000, beat 15000, last tick 100000, progress seen at 90000: movedLast is
    // 115000, and a look at 180000 finds 65000 ms still, past the limit.
    const std::int64_t movedLast_ms = std::max(loopStill_ms, progressSeen_ms_);
    stillFor_ms_ = std::max<std::int64_t>(0, now_ms - movedLast_ms);
    nextLook_ms_ = now_ms + loopBeat_ms_;
    if (stillFor_ms_ >= limit_ms_) {
        // Looks again now and then, only to see the run move again.
        if (movedLast_ms == reportedStill_ms_) return false;
        reportedStill_ms_ = movedLast_ms;
        return true;
    }
    // The next look comes no later than the moment the limit would be reached: with movedLast
    // 115000 and limit 60000, at most at 175000.
    nextLook_ms_ = std::min(nextLook_ms_, movedLast_ms + limit_ms_);
    return false;
}

void reportFrozen(std::int64_t stillFor_ms) {
    // Whole seconds, rounded down.
    const std::string what = "the message loop has not run for " + std::to_string(stillFor_ms / 1000) +
                             " s, and no task made progress meanwhile";
    // Written fresh, not appended, so the reporter run reads this freeze alone.
    writeReport(buildReport(kFrozenHeadline, what, mainThreadState()), false);
    // The reporter gets the buttons and keys the input gate holds, so it can release them after
    // ending this run.
    startReporter(platform::currentProcessId(), platform::inputGate().held());
}

namespace {
// The loop's beat: slow, so that the idle program wakes for it only now and
// then, and well inside the limit.
int loopBeatFor(int limit_ms) { return std::clamp(limit_ms / 4, 1, 15000); }
}  // namespace

// The timer belongs to the constructing thread's event loop and ticks only while that loop runs,
// so a stuck loop stops the ticks the watchdog counts; the coarse type lets the system batch its
// wakeups.
FreezeWatchdog::FreezeWatchdog(int limit_ms) : freeze_(limit_ms, loopBeatFor(limit_ms), steadyNow_ms()) {
    beat_ = std::make_unique<QTimer>();
    beat_->setTimerType(Qt::CoarseTimer);
    beat_->setInterval(loopBeatFor(limit_ms));
    QObject::connect(beat_.get(), &QTimer::timeout, [this] { freeze_.loopRan(steadyNow_ms()); });
    beat_->start();
    // Started last, once freeze_ and the timer exist, since watch reads freeze_ at once.
    thread_ = std::thread([this] { watch(); });
}

FreezeWatchdog::~FreezeWatchdog() {
    {
        // stopping_ is set under the mutex so the wait's predicate cannot miss it between its
        // check and the sleep.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before the members go, as watch uses freeze_ and the mutex.
    thread_.join();
}

void FreezeWatchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Asleep until a freeze could first be due.
        const std::chrono::steady_clock::time_point due{std::chrono::milliseconds(freeze_.nextLook_ms())};
        // wait_until returns the predicate: true means stopping, false means the due time passed;
        // spurious wakeups are absorbed, so a look comes only at or after the due time.
        if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
        // reportFrozen runs on this thread while the main thread is still stuck, with the mutex
        // held.
        if (freeze_.look(steadyNow_ms())) reportFrozen(freeze_.stillFor_ms());
    }
}

std::int64_t frozenRunArgument(int argc, const char* const* argv) {
    // Expects the marker in argv[1] and a positive decimal id in argv[2]; 0 means this is not a
    // reporter run. Example: "12x" parses 12 but uses 2 of 3 characters, so the result is 0.
    if (argc < 3 || std::string(argv[1]) != kFrozenArgument) return 0;
    try {
        std::size_t used = 0;
        const long long pid = std::stoll(argv[2], &used);
        return used == std::string(argv[2]).size() && pid > 0 ? pid : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

platform::HeldInput frozenRunHeld(int argc, const char* const* argv) {
    platform::HeldInput held;
    // The held list is argv[3]; the "-" for nothing matches no button letter and fails toUInt, so
    // it adds nothing.
    if (frozenRunArgument(argc, argv) == 0 || argc < 4) return held;
    const QStringList items = QString(argv[3]).split(',', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        if (item == "L") {
            held.buttons.push_back(platform::MouseButton::Left);
        } else if (item == "R") {
            held.buttons.push_back(platform::MouseButton::Right);
        } else if (item == "M") {
            held.buttons.push_back(platform::MouseButton::Middle);
        } else {
            bool number = false;
            const uint key = item.toUInt(&number);
            // Items that are neither button letters nor numbers are dropped.
            if (number) held.keys.push_back(static_cast<platform::KeyCode>(key));
        }
    }
    return held;
}

std::string heldArgument(const platform::HeldInput& held) {
    QStringList items;
    for (platform::MouseButton button : held.buttons)
        items << (button == platform::MouseButton::Left ? "L" : button == platform::MouseButton::Right ? "R" : "M");
    for (platform::KeyCode key : held.keys) items << QString::number(key);
    // The dash keeps the argument from being empty, so argv[3] is always present.
    return items.isEmpty() ? std::string("-") : items.join(',').toStdString();
}

int showFrozenReport(std::int64_t frozenPid, const platform::HeldInput& held) {
    Incident incident;
    incident.headline = kFrozenHeadline;
    const std::string path = platform::besideProgram(kReportFile);
    QFile file(QString::fromStdString(path));
    // The frozen run writes this file just before starting this run; if it cannot be read, a
    // minimal report is built with no path to show.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        incident.report = QString::fromUtf8(file.readAll()).toStdString();
        incident.reportPath = path;
    } else {
        incident.report = buildReport(kFrozenHeadline, "the message loop stood still", "(no report file)");
    }
    const Choice choice = decide(incident);
    // Continue leaves the frozen run alone and only this reporter run ends, by returning.
    if (choice == Choice::Continue) return 0;
    endFrozen(frozenPid);
    // Straight to the desktop: this run's own gate never pressed them.
    platform::Input& input = platform::current().input();
    for (platform::MouseButton button : held.buttons) input.sendButton(button, false);
    for (platform::KeyCode key : held.keys) input.sendKey(key, false);
    // Restart starts a fresh copy; the frozen run has already been ended.
    end(choice == Choice::Restart);
    return 0;
}

std::string describe(std::exception_ptr error) {
    // A null pointer means terminate was called with no exception in flight.
    if (!error) return "std::terminate was called without an exception in flight";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        // For exceptions not derived from std::exception, the Itanium ABI gives the type of the
        // one being handled here.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? demangle(type->name()) : std::string("unknown exception");
    }
}

std::string buildReport(const std::string& headline, const std::string& what, const std::string& where) {
    QString text;
    text += "Grindolet bug report\n";
    text += QString::fromStdString(headline) + "\n\n";
    // Local time in ISO 8601 form.
    text += "date/time        : " + QDateTime::currentDateTime().toString(Qt::ISODate) + "\n";
    // Program path and version are known only once the application object exists.
    if (QCoreApplication::instance() != nullptr) {
        text += "program          : " + QCoreApplication::applicationFilePath();
        if (!QCoreApplication::applicationVersion().isEmpty()) text += " " + QCoreApplication::applicationVersion();
        text += "\n";
    }
    text += "operating system : " + QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() + " " +
            QSysInfo::kernelVersion() + ")\n";
    text += "Qt               : " + QString(qVersion()) + "\n";
    if (platform::installed()) text += "desktop          : " + QString::fromStdString(platform::current().name()) + "\n";
    text += "where            : " + QString::fromStdString(where) + "\n";
    text += "exception        : " + QString::fromStdString(what) + "\n";
    return text.toStdString();
}

std::string mailAddress() {
    platform::SettingsCopy copy(platform::readSettingsFile(storedsettings::settingsFile()).text.text);
    const QSettings& settings = copy.settings();
    const QString address = settings.value(kMailToKey, kDefaultMailTo).toString().trimmed();
    // A blank or missing setting falls back to kDefaultMailTo.
    return address.isEmpty() ? std::string(kDefaultMailTo) : address.toStdString();
}

std::string mailtoLink(const std::string& address, const std::string& body, const std::string& reportPath) {
    QString text = QString::fromStdString(body);
    // Example: a 4000-character report keeps its first 1500 characters, then "[...]" and, if
    // saved, the report's path.
    if (text.size() > static_cast<qsizetype>(kMailBodyLimit)) {
        text.truncate(static_cast<qsizetype>(kMailBodyLimit));
        text += "\n[...]";
        if (!reportPath.empty()) text += "\nThe whole report is in " + QString::fromStdString(reportPath) + ".";
        text += "\n";
    }
    // CRLF is first turned into LF so that the second replacement cannot turn it into CR CR LF;
    // mailto bodies then get CRLF line breaks throughout.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    // Only @ stays unencoded in the address; subject and body are fully percent-encoded, so an &
    // or ? in the text cannot split the link.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(QString::fromStdString(address), "@");
    link += "?subject=" + QUrl::toPercentEncoding(kMailSubject);
    link += "&body=" + QUrl::toPercentEncoding(text);
    return link.toStdString();
}

void handle(std::exception_ptr error, const std::string& where, bool canContinue) {
    Incident incident;
    incident.headline = kErrorHeadline;
    incident.canContinue = canContinue;
    incident.report = buildReport(incident.headline, describe(error), where);
    // A handler that throws while the dialog is up adds to the report instead
    // of stacking a second dialog on the first.
    if (reporting) {
        // The nested report is appended with no new prompt; a failure that cannot continue ends
        // the run without restarting, otherwise the open dialog carries on.
        writeReport(incident.report, true);
        if (!canContinue) end(false);
        return;
    }
    // Cleared only if decide returns; with the default ender, end does not come back.
    reporting = true;
    incident.reportPath = writeReport(incident.report, false);
    const Choice choice = decide(incident);
    reporting = false;
    // Continue is honoured only when allowed; any other choice ends the run, restarting only for
    // Restart.
    if (choice == Choice::Continue && canContinue) return;
    end(choice == Choice::Restart);
}

void install() {
    // Runs for uncaught exceptions and for explicit terminate calls; handle with canContinue false
    // ends the run, and abort follows if a custom ender returns.
    std::set_terminate([] {
        // Within exit() the dialog, the report file's place and the platform
        // may be destroyed already: the error stream is all that is left.
        if (platform::exitBegun()) {
            std::fprintf(stderr, "grindolet: %s, while the program was ending\n",
                         describe(std::current_exception()).c_str());
            std::_Exit(1);
        }
        handle(std::current_exception(), "outside every event handler (terminate)", false);
        std::abort();
    });
}

void setPrompt(Prompt* p) { customPrompt = p; }

void setEnder(std::function<void(bool restart)> ender) { customEnder = std::move(ender); }

void setReporterStarter(std::function<void(std::int64_t pid, const platform::HeldInput& held)> starter) {
    customStarter = std::move(starter);
}

void setFrozenEnder(std::function<void(std::int64_t pid)> ender) { customFrozenEnder = std::move(ender); }

}  // namespace crashreport

// ---- the application object ----

namespace {
// Text for the report's "where" line: class name, object name in quotes when set, then the event
// type's name or number.
std::string describeReceiver(QObject* receiver, QEvent* event) {
    std::string text;
    if (receiver != nullptr) {
        text = receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty()) text += " \"" + receiver->objectName().toStdString() + "\"";
    } else {
        text = "(no receiver)";
    }
    if (event != nullptr) {
        const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        text += ", handling ";
        text += name != nullptr ? name : ("event " + std::to_string(static_cast<int>(event->type()))).c_str();
    }
    return text;
}
}  // namespace

GrindoletApplication::GrindoletApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The main window's closing ends the run (see notify), not the last window.
    setQuitOnLastWindowClosed(false);
}

bool GrindoletApplication::notify(QObject* receiver, QEvent* event) {
    // Made before the try, so its destructor restores the previous note whether the handler
    // returns or throws.
    const crashreport::HandlingNote note(receiver, event);
    try {
        const bool handled = QApplication::notify(receiver, event);
        // Only an accepted Close sent to Rune ends the run; a rejected close keeps the program
        // going.
        if (event->type() == QEvent::Close && receiver != nullptr && receiver == Rune && event->isAccepted()) {
            // Waits running inside handlers return once the run is ending; the
            // forms are freed after the message loop has returned.
            platform::beginEnding();
            QCoreApplication::exit(0);
        }
        return handled;
    } catch (...) {
        // The description of the receiver and the event becomes the report's "where"; returning
        // false tells Qt the event was not handled.
        crashreport::handle(std::current_exception(), describeReceiver(receiver, event));
        return false;
    }
}
