// The run told to end at once (a second end signal) takes the private copies
// of the settings away. A load or save that began before is let finish within
// the grace, or is told as cut short, naming its file; one that begins later
// is refused and says so; a copy cut off by the end never blames the
// temporary folder, and no private folder is made again. The end cannot be
// undone within a process, so every case runs in a process of its own.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/settingsfile.h"
#include "settings_fixture.h"

namespace {

using namespace std::chrono_literals;

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The checks of a case that runs in a process of its own: each failure is
// written to standard error (which the test shows), and the process ends
// with code 0 only when none failed.
class Checks {
public:
    void expect(bool ok, const std::string& what) {
        if (ok) return;
        ++failed_;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
    [[noreturn]] void end() const {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(failed_ == 0 ? 0 : 1);
    }

private:
    int failed_ = 0;
};

std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "nothing"; }

}  // namespace

class SettingsWorkTest : public SettingsTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        SettingsTest::SetUp();
    }
    std::string settingsPath() const { return storedsettings::settingsFile(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& d : desktop->dialogLog())
            if (d.what == "message") texts.push_back(d.text);
        return texts;
    }
    // A temporary folder of this case's own, where the private copies go from now on.
    std::string ownTemporaryFolder() {
        const QString tmp = folder.filePath("tmp");
        QDir().mkpath(tmp);
        qputenv("TMPDIR", tmp.toLocal8Bit());
        return tmp.toStdString();
    }
    static QStringList entries(const std::string& path) {
        return QDir(QString::fromStdString(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// The first run's load keeps a damaged file aside and says so; the end comes
// while that message is shown, before the load saves the settings as its
// last step. Given the grace, the save is made and the end waits for it; when
// the grace is over, the save is told as not made because of the end (not of
// the temporary folder), the file stays as it was, and no private folder is
// made again for it.
TEST_F(SettingsWorkTest, TheEndDuringALoadLetsItsSaveFinishWithinTheGrace) {
    const QByteArray damaged = "[Other]\nKept=yes\n\"an unclosed quote\n";
    const struct {
        const char* name;
        int grace_ms;  // 0: the grace is over when the end comes
    } cases[] = {{"within the grace", 20000}, {"the grace is over", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Checks checks;
                const std::string path = settingsPath();
                const std::string tmp = ownTemporaryFolder();
                checks.expect(writeBytes(path, damaged), "the damaged file written");
                std::optional<std::string> cutShort;
                QByteArray savedWhenTheEndWasOver;
                std::thread ender;
                desktop->setDialogListener([&](const platform::DialogRecord&) {
                    if (platform::settingsCopiesDiscarded()) return;
                    if (c.grace_ms == 0) {
                        cutShort = platform::discardSettingsCopies(0);
                        return;
                    }
                    ender = std::thread([&] {
                        cutShort = platform::discardSettingsCopies(c.grace_ms);
                        savedWhenTheEndWasOver = fileBytes(path);
                    });
                    while (!platform::settingsCopiesDiscarded()) std::this_thread::sleep_for(1ms);
                });
                storedsettings::loadsetup();
                if (ender.joinable()) ender.join();
                const std::vector<std::string> told = messages();
                std::string all;
                for (const std::string& t : told) all += t + "\n";
                checks.expect(all.find("temporary folder") == std::string::npos, "the temporary folder blamed: " + all);
                if (c.grace_ms > 0) {
                    checks.expect(!cutShort, "cut short: " + shown(cutShort));
                    checks.expect(savedWhenTheEndWasOver.contains("[Grindolet]") &&
                                      savedWhenTheEndWasOver.contains("Kept=yes"),
                                  "not saved before the end was over: " + savedWhenTheEndWasOver.toStdString());
                    checks.expect(told.size() == 1, "told more than the damage: " + all);
                } else {
                    checks.expect(cutShort == path, "the load cut short named " + shown(cutShort));
                    checks.expect(fileBytes(path) == damaged, "the file changed: " + fileBytes(path).toStdString());
                    checks.expect(told.size() == 2 && told.back().find("Your settings were not saved to " + path +
                                                                        ": the program was told to end at once") !=
                                                           std::string::npos,
                                  "the save not told as refused by the end: " + all);
                }
                // What the load copied is gone, and nothing was made again.
                checks.expect(entries(tmp).isEmpty(), "left in the temporary folder: " +
                                                          entries(tmp).join(", ").toStdString());
                checks.end();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A save that begins while the end waits for work admitted before it is
// refused, says that it was not made because of the end, and leaves the file
// as it was; the end still waits for the work it admitted.
TEST_F(SettingsWorkTest, ASaveBeginningAfterTheEndSaysItWasNotMade) {
    EXPECT_EXIT(
        {
            Checks checks;
            const std::string path = settingsPath();
            const QByteArray stored = "[Grindolet]\nActionSpeed=9\n";
            checks.expect(writeBytes(path, stored), "the file written");
            storedsettings::loadsetup();
            checks.expect(rune->speed->value() == 9, "not loaded");
            rune->speed->setValue(3);
            std::atomic<bool> begun{false};
            std::atomic<bool> release{false};
            std::thread admitted([&] {
                const platform::SettingsWork work(path);
                begun = true;
                while (!release) std::this_thread::sleep_for(1ms);
            });
            while (!begun) std::this_thread::sleep_for(1ms);
            std::optional<std::string> cutShort;
            std::thread ender([&] { cutShort = platform::discardSettingsCopies(20000); });
            while (!platform::settingsCopiesDiscarded()) std::this_thread::sleep_for(1ms);
            storedsettings::savesetup();
            release = true;
            admitted.join();
            ender.join();
            checks.expect(fileBytes(path) == stored, "the file changed: " + fileBytes(path).toStdString());
            const std::vector<std::string> told = messages();
            checks.expect(told.size() == 1, "not told once");
            for (const std::string& t : told)
                checks.expect(t.find("Your settings were not saved to " + path +
                                     ": the program was told to end at once") != std::string::npos,
                              "told: " + t);
            checks.expect(!cutShort, "the admitted work cut short: " + shown(cutShort));
            checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

// The second end signal comes while a save stands still (here, as its
// failure is shown): once the grace is over the run ends, saying on its
// error output which file's save was cut short.
TEST_F(SettingsWorkTest, ASaveStillUnderWayAtTheEndOfTheGraceIsToldCutShortNamingItsFile) {
    EXPECT_EXIT(
        {
            // Its folder can never be made, so the save fails and says so.
            const std::string unmade = folder.filePath("linked").toStdString();
            const std::string path = unmade + "/Grindolet/Grindolet.conf";
            std::filesystem::create_symlink("/proc/grindolet-none", unmade);
            storedsettings::setSettingsFile(path);
            platform::catchEndSignals([](int) {});
            desktop->setDialogListener([](const platform::DialogRecord&) {
                ::kill(::getpid(), SIGTERM);
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(60s);
                std::fputs("the run did not end\n", stderr);
                std::_Exit(2);
            });
            storedsettings::savesetup();
            std::fputs("the save was over without a word\n", stderr);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM),
        "the save of the settings to /.*/linked/Grindolet/Grindolet\\.conf was cut short by the end");
}

// A copy the end cuts off, whether it was made before the end and is written
// after it, or is made by admitted work once the end took the folder away, is
// told as cut off by the end; no folder is made again for it.
TEST_F(SettingsWorkTest, ACopyCutOffByTheEndNeverBlamesTheTemporaryFolder) {
    const struct {
        const char* name;
        bool madeBefore;
    } cases[] = {{"made before the end", true}, {"made after the end", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Checks checks;
                const std::string tmp = ownTemporaryFolder();
                const platform::SettingsWork work(settingsPath());
                auto before = std::make_unique<platform::SettingsCopy>("[G]\nA=1\n");
                checks.expect(before->ok(), "no copy before the end");
                const QString copies = QFileInfo(before->settings().fileName()).absolutePath();
                const std::optional<std::string> cutShort = platform::discardSettingsCopies(0);
                checks.expect(cutShort == settingsPath(), "the work cut short named " + shown(cutShort));
                std::unique_ptr<platform::SettingsCopy> cut = std::move(before);
                if (!c.madeBefore) cut = std::make_unique<platform::SettingsCopy>("[G]\nA=1\n");
                checks.expect(entries(tmp).isEmpty(), "a folder made after the end: " +
                                                          entries(tmp).join(", ").toStdString());
                cut->settings().setValue("G/B", 2);
                const std::optional<QByteArray> text = cut->text();
                checks.expect(!text, "written after the end: " + text.value_or("").toStdString());
                checks.expect(cut->failure() == platform::SettingsCopy::Failure::Ending,
                              "not told as the end: " + cut->folderTrouble());
                cut.reset();
                before.reset();
                checks.expect(!QFileInfo::exists(copies), "the private folder made again: " + copies.toStdString());
                checks.expect(entries(tmp).isEmpty(), "left in the temporary folder: " +
                                                          entries(tmp).join(", ").toStdString());
                checks.end();
            },
            ::testing::ExitedWithCode(0), "");
    }
}
