// Faults of the settings file and of the key file never cost what the user
// stored: sealed values that cannot be opened stay stored as they are, a
// damaged file is kept beside itself before it is rewritten, nothing is ever
// waited on, and the user is told once, naming the file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fifo.h"
#include "platform/settingsfile.h"
#include "services/menus.h"
#include "services/statuploadunit.h"
#include "settings_fixture.h"

using storedsettings::loadsetup;
using storedsettings::savesetup;

namespace {

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const std::string& path, const QByteArray& bytes, int mode = 0600) {
    QFile::remove(QString::fromStdString(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

void removeAny(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

class SettingsFaultsTest : public SettingsTest {
protected:
    std::string settingsPath() const { return storedsettings::settingsFile(); }
    std::string keyPath() const { return platform::protectionKeyFile(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& d : desktop->dialogLog())
            if (d.what == "message") texts.push_back(d.text);
        return texts;
    }
    // The one message shown since the last restart, or a failure.
    std::string onlyMessage() const {
        const auto texts = messages();
        EXPECT_EQ(texts.size(), 1u);
        return texts.empty() ? std::string() : texts.back();
    }
    // A run that stores a log-on, as the user left it at the last close.
    void storeLogOn() {
        loadsetup();
        rune->Usernamebox->setText("zezima");
        rune->Passwordbox->setText("hunter2 secret");
        rune->speed->setValue(8);
        savesetup();
        restart();
    }
    // The file's backups beside it.
    QStringList backups() const {
        return QDir(folder.path()).entryList({"Grindolet.conf.damaged*"}, QDir::Files, QDir::Name);
    }
};

// A fault of the key file; each row starts from a log-on stored with a sound key.
struct KeyFileFault {
    const char* name;
    // Puts the fault on the key file and gives the key file the program uses
    // from then on (the same one unless the row says otherwise), or nothing
    // when this user cannot bring the fault about.
    std::function<std::string(const std::string& key)> fault;
    const char* told;
    const char* whyNot;  // when the fault cannot be brought about
};

void PrintTo(const KeyFileFault& row, std::ostream* out) { *out << row.name; }

class KeyFileFaults : public SettingsFaultsTest, public ::testing::WithParamInterface<KeyFileFault> {};

TEST_P(KeyFileFaults, KeepTheSealedValuesUntilTheKeyIsBack) {
    storeLogOn();
    const std::string ownKey = keyPath();
    const std::string keyFolder = std::filesystem::path(ownKey).parent_path().string();
    const QByteArray key = fileBytes(ownKey);
    ASSERT_EQ(key.size(), 32);
    const QVariant name = stored("Username");
    const QVariant password = stored("Password");
    ASSERT_EQ(password.typeId(), QMetaType::QByteArray);

    const std::string used = GetParam().fault(ownKey);
    ASSERT_FALSE(HasFatalFailure());
    if (used.empty()) GTEST_SKIP() << GetParam().whyNot;
    platform::setProtectionKeyFile(used);
    const auto kind = std::filesystem::symlink_status(used).type();
    const auto size = kind == std::filesystem::file_type::regular ? std::filesystem::file_size(used) : 0;
    {
        testfifo::Guard guard({used});
        loadsetup();
        EXPECT_EQ(rune->Usernamebox->text(), "");
        EXPECT_EQ(rune->Passwordbox->text(), "");
        EXPECT_EQ(rune->speed->value(), 8);
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(used), std::string::npos) << told;
        EXPECT_NE(told.find(GetParam().told), std::string::npos) << told;
        EXPECT_NE(told.find("ReLogon user name and ReLogon password"), std::string::npos) << told;
        // The close, and a start and close more: the sealed values stay as they were.
        savesetup();
        EXPECT_EQ(stored("Username"), name);
        EXPECT_EQ(stored("Password"), password);
        restart();
        loadsetup();
        savesetup();
        EXPECT_EQ(stored("Password"), password);
        EXPECT_FALSE(guard.hung());
    }
    // No new key was made over the one that could not be used.
    EXPECT_EQ(std::filesystem::symlink_status(used).type(), kind);
    if (size != 0) {
        EXPECT_EQ(std::filesystem::file_size(used), size);
    }
    // The right key back brings them back.
    platform::setProtectionKeyFile(ownKey);
    removeAny(keyFolder);
    std::filesystem::create_directories(keyFolder);
    writeBytes(ownKey, key);
    restart();
    loadsetup();
    EXPECT_EQ(rune->Usernamebox->text(), "zezima");
    EXPECT_EQ(rune->Passwordbox->text(), "hunter2 secret");
    EXPECT_TRUE(messages().empty());
}

namespace {

// A regular file of another user that this one can open, for a user who
// cannot give a file away.
std::string anotherUsersFile() {
    for (const char* candidate : {"/etc/passwd", "/etc/group", "/etc/hostname", "/etc/os-release"}) {
        struct stat info {};
        if (::lstat(candidate, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid != ::geteuid() &&
            ::access(candidate, R_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyFileFaults,
    ::testing::Values(
        KeyFileFault{"Missing", [](const std::string& key) { removeAny(key); return key; }, "is missing", ""},
        KeyFileFault{"Truncated", [](const std::string& key) { writeBytes(key, "0123456789"); return key; },
                     "is damaged", ""},
        KeyFileFault{"LongerThan32Bytes",
                     [](const std::string& key) {
                         writeBytes(key, fileBytes(key) + "x");
                         return key;
                     },
                     "is damaged", ""},
        KeyFileFault{"AFolder",
                     [](const std::string& key) {
                         removeAny(key);
                         std::filesystem::create_directory(key);
                         return key;
                     },
                     "is not a regular file", ""},
        KeyFileFault{"AFifo",
                     [](const std::string& key) {
                         removeAny(key);
                         testfifo::make(key);
                         return key;
                     },
                     "is not a regular file", ""},
        KeyFileFault{"ReadableByOthers", [](const std::string& key) { ::chmod(key.c_str(), 0604); return key; },
                     "can be read by other users", ""},
        KeyFileFault{"ReadableByItsGroup", [](const std::string& key) { ::chmod(key.c_str(), 0640); return key; },
                     "can be read by other users", ""},
        KeyFileFault{"AnotherUsers",
                     [](const std::string& key) {
                         // Root gives the file away; anyone else is shown a file of another user's.
                         if (::geteuid() != 0) return anotherUsersFile();
                         EXPECT_EQ(::chown(key.c_str(), 65534, 65534), 0);
                         return key;
                     },
                     "belongs to another user", "no file of another user can be read here"},
        KeyFileFault{"ASymbolicLink",
                     [](const std::string& key) {
                         const std::string moved = key + ".real";
                         std::filesystem::rename(key, moved);
                         std::filesystem::create_symlink(moved, key);
                         return key;
                     },
                     "is not a regular file", ""},
        KeyFileFault{"WithoutReadPermission",
                     [](const std::string& key) {
                         if (::geteuid() == 0) return std::string();
                         ::chmod(key.c_str(), 0200);
                         return key;
                     },
                     "cannot be read",
                     "root reads a file whatever its mode; the row UnderAFile shows root a key file that cannot "
                     "be read"},
        KeyFileFault{"UnderAFile",
                     [](const std::string& key) {
                         // Its folder's name is taken by a file.
                         const std::string keyFolder = std::filesystem::path(key).parent_path().string();
                         removeAny(keyFolder);
                         writeBytes(keyFolder, "not a folder");
                         return key;
                     },
                     "cannot be read", ""}),
    [](const ::testing::TestParamInfo<KeyFileFault>& info) { return std::string(info.param.name); });

TEST_F(SettingsFaultsTest, ATypedValueReplacesOneThatCouldNotBeOpened) {
    storeLogOn();
    // Another key: both values are sealed with one this run cannot use.
    platform::setProtectionKeyFile(folder.filePath("other/protection.key").toStdString());
    loadsetup();
    EXPECT_NE(onlyMessage().find("is missing"), std::string::npos);
    rune->Passwordbox->setText("new one");
    savesetup();
    restart();
    loadsetup();
    EXPECT_EQ(rune->Passwordbox->text(), "new one");  // sealed with the key made for it
    EXPECT_EQ(rune->Usernamebox->text(), "");         // still the old one, kept
    const std::string told = onlyMessage();
    EXPECT_NE(told.find("The stored ReLogon user name could not be opened with the key file"), std::string::npos)
        << told;
    rune->Usernamebox->setText("typed");
    rune->Usernamebox->setText("");  // typed and cleared again: the user wants it empty
    savesetup();
    EXPECT_EQ(stored("Username").toString(), "");
}

TEST_F(SettingsFaultsTest, ANewValueThatCannotBeSealedIsToldAndTheStoredOneStays) {
    storeLogOn();
    const QVariant password = stored("Password");
    loadsetup();
    ASSERT_EQ(rune->Passwordbox->text(), "hunter2 secret");
    ::chmod(keyPath().c_str(), 0644);
    rune->Passwordbox->setText("changed");
    savesetup();
    const std::string told = onlyMessage();
    EXPECT_NE(told.find("The new ReLogon password could not be stored"), std::string::npos) << told;
    // The user name is the one stored, sealed: it stays so, and is nothing to tell.
    EXPECT_EQ(told.find("user name"), std::string::npos) << told;
    EXPECT_NE(told.find(keyPath()), std::string::npos);
    EXPECT_EQ(stored("Password"), password);
    EXPECT_EQ(stored("ActionSpeed").toInt(), 8);  // everything else is saved
}

// Values stored in an older form, not sealed, that cannot be sealed at the
// close because the key file cannot be used: they stay as they are, and the
// close says so without calling them new; only a value typed is new.
TEST_F(SettingsFaultsTest, AnOlderFormThatCannotBeSealedStaysAndIsNotCalledNew) {
    struct Case {
        const char* what;
        QString typedName, typedPassword;  // empty: the text read stays in the edit
        const char* told;                  // nullptr: nothing told
        const char* notTold;
    };
    const QString name = "alice";
    const QString password = QString::fromStdString(storedsettings::oldscramble("hunter2"));
    const std::vector<Case> cases = {
        {"both as read", "", "",
         "The ReLogon user name and ReLogon password stay stored in %1 as they were, in an older form that is not "
         "sealed",
         "new ReLogon"},
        {"a new password", "", "changed",
         "The new ReLogon password could not be stored, and what was stored before is kept",
         "new ReLogon user name"},
        {"a new password, the name typed again as it was", "alice", "changed",
         "The ReLogon user name stays stored in %1 as it was", "new ReLogon user name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        removeAny(settingsPath());
        store({{"Username", name}, {"Password", password}, {"ActionSpeed", 8}});
        // A key file that is there but readable by others cannot be used.
        removeAny(keyPath());
        std::filesystem::create_directories(std::filesystem::path(keyPath()).parent_path());
        writeBytes(keyPath(), QByteArray(32, 'k'), 0644);
        ASSERT_FALSE(HasFatalFailure());
        loadsetup();
        ASSERT_TRUE(messages().empty());  // nothing sealed to open
        ASSERT_EQ(rune->Usernamebox->text(), "alice");
        ASSERT_EQ(rune->Passwordbox->text(), "hunter2");
        if (!c.typedName.isEmpty()) {
            rune->Usernamebox->setText("");
            rune->Usernamebox->setText(c.typedName);
        }
        if (!c.typedPassword.isEmpty()) rune->Passwordbox->setText(c.typedPassword);
        rune->speed->setValue(5);
        savesetup();
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(QString(c.told).arg(QString::fromStdString(settingsPath())).toStdString()),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
        EXPECT_NE(told.find(keyPath()), std::string::npos) << told;
        EXPECT_EQ(stored("Username").toString(), name);
        EXPECT_EQ(stored("Password").toString(), password);
        EXPECT_EQ(stored("ActionSpeed").toInt(), 5);  // everything else is saved
    }
}

TEST_F(SettingsFaultsTest, ADamagedLineCostsOnlyItselfAndTheFileIsKeptFirst) {
    struct Case {
        const char* what;
        QByteArray line;
    };
    const std::vector<Case> cases = {
        {"a lone bracket", "["},
        {"a group without its bracket", "[Grindolet"},
        {"an unclosed quote", "FishType=\"3"},
        {"NUL bytes", QByteArray("Fish\0\0Type=3", 12)},
        {"no equals sign", "FishType 3"},
        {"a value cut short", "CamDir=@ByteArray(abc"},
        {"a line carried on", "FishType=3\\"},
        {"not UTF-8", "FishType=\xff\xfe"},
    };
    storeLogOn();
    const QByteArray good = fileBytes(settingsPath());
    const qsizetype at = good.indexOf("Password=");
    ASSERT_GT(at, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : backups()) QFile::remove(folder.filePath(name));
        QByteArray damaged = good;
        damaged.insert(at, c.line + "\n");
        writeBytes(settingsPath(), damaged);
        loadsetup();
        EXPECT_EQ(rune->speed->value(), 8);
        EXPECT_EQ(rune->Usernamebox->text(), "zezima");
        EXPECT_EQ(rune->Passwordbox->text(), "hunter2 secret");  // the value after the damage
        ASSERT_EQ(backups(), QStringList{"Grindolet.conf.damaged"});
        EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), damaged);
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("Grindolet.conf.damaged"), std::string::npos) << told;
        savesetup();
        EXPECT_EQ(backups(), QStringList{"Grindolet.conf.damaged"});  // the close keeps no second copy
        EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), damaged);
        EXPECT_FALSE(fileBytes(settingsPath()).contains("\n" + c.line + "\n"));
        restart();
        loadsetup();
        EXPECT_EQ(rune->Passwordbox->text(), "hunter2 secret");
        EXPECT_TRUE(messages().empty());
        restart();
    }
}

TEST_F(SettingsFaultsTest, AnEarlierBackupIsNeverReplaced) {
    storeLogOn();
    writeBytes(folder.filePath("Grindolet.conf.damaged").toStdString(), "earlier");
    QByteArray damaged = fileBytes(settingsPath());
    damaged.append("[\n");
    writeBytes(settingsPath(), damaged);
    loadsetup();
    EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), "earlier");
    EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged.1").toStdString()), damaged);
    EXPECT_NE(onlyMessage().find("Grindolet.conf.damaged.1"), std::string::npos);
}

TEST_F(SettingsFaultsTest, AFarTooLargeFileIsKeptAsideAndTheDefaultsUsed) {
    storeLogOn();
    QByteArray huge = fileBytes(settingsPath());
    huge.append("[Other]\nFill=" + QByteArray(platform::kSettingsFileLimit, 'x') + "\n");
    writeBytes(settingsPath(), huge);
    ASSERT_TRUE(storedsettings::settingskeyexists());  // not taken for a first run
    loadsetup();
    EXPECT_EQ(rune->speed->value(), 5);
    ASSERT_EQ(backups(), QStringList{"Grindolet.conf.damaged"});
    const std::string told = onlyMessage();
    EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
    EXPECT_NE(told.find("far larger"), std::string::npos) << told;
    savesetup();
    EXPECT_LT(fileBytes(settingsPath()).size(), 4096);
    EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), huge);
}

TEST_F(SettingsFaultsTest, TheAdvertTextIsCapped) {
    struct Case {
        const char* what;
        QString stored;
    };
    const std::vector<Case> cases = {
        {"plain", QString(200 * 1024, 'a')},
        {"two-byte characters", QString(100 * 1024, QChar(0xe9))},
        {"a character across the limit", QString("a") + QString(100 * 1024, QChar(0xe9))},
        {"just fits", QString(menus::kAdvertLimit, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        QFile::remove(QString::fromStdString(settingsPath()));
        store({{"AD", c.stored}});
        loadsetup();
        const QByteArray shown = rune->AdMemo->toPlainText().toUtf8();
        EXPECT_LE(shown.size(), menus::kAdvertLimit);
        EXPECT_GT(shown.size(), menus::kAdvertLimit - 2);
        EXPECT_TRUE(c.stored.toUtf8().startsWith(shown));  // cut between characters, never inside one
    }
}

TEST_F(SettingsFaultsTest, AFileThatCannotBeReadIsToldAndLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> fault;  // on the settings file
        const char* told;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "not a regular file"},
        {"a FIFO", [](const std::string& path) { testfifo::make(path); }, "not a regular file"},
        {"a link to itself", [](const std::string& path) { std::filesystem::create_symlink(path, path); },
         "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        removeAny(settingsPath());
        c.fault(settingsPath());
        testfifo::Guard guard({settingsPath()});
        EXPECT_TRUE(storedsettings::settingskeyexists());
        loadsetup();
        std::string told = onlyMessage();
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_FALSE(guard.hung());
        // Mended while the program runs: what it holds was never read, so
        // the close leaves it alone.
        removeAny(settingsPath());
        writeBytes(settingsPath(), "[Grindolet]\nActionSpeed=9\n");
        restart();
        savesetup();
        told = onlyMessage();
        EXPECT_NE(told.find("were not saved"), std::string::npos) << told;
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_EQ(fileBytes(settingsPath()), "[Grindolet]\nActionSpeed=9\n");
    }
}

TEST_F(SettingsFaultsTest, ASaveThatFailsIsToldAndLeavesNoHalfFile) {
    struct Case {
        const char* what;
        std::string file;  // the settings file
        std::function<void()> fault;
        std::function<void()> mend;
    };
    // A folder that can never be made, even by root: its name leads into /proc.
    const std::string unmade = folder.filePath("linked").toStdString();
    std::filesystem::create_symlink("/proc/grindolet-none", unmade);
    std::vector<Case> cases = {
        {"disk full", settingsPath(),
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small {64, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [] {
             struct rlimit none {RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &none);
             ::signal(SIGXFSZ, SIG_DFL);
         }},
        {"a folder that cannot be made", unmade + "/Grindolet/Grindolet.conf", [] {}, [] {}},
    };
    // Root writes into a read-only folder of its own; no one makes a file in /proc.
    if (::geteuid() != 0)
        cases.push_back({"read-only folder", settingsPath(),
                         [this] { ::chmod(folder.path().toLocal8Bit().constData(), 0555); },
                         [this] { ::chmod(folder.path().toLocal8Bit().constData(), 0755); }});
    else
        cases.push_back({"read-only folder", "/proc/Grindolet.conf", [] {}, [] {}});
    storeLogOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storedsettings::setSettingsFile(c.file);
        const QByteArray before = fileBytes(c.file);
        const std::string where = std::filesystem::path(c.file).parent_path().string();
        rune->speed->setValue(2);
        c.fault();
        savesetup();
        c.mend();
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(c.file), std::string::npos) << told;
        EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
        EXPECT_EQ(fileBytes(c.file), before);
        EXPECT_EQ(QDir(QString::fromStdString(where)).entryList({".grindolet-*"}, QDir::Files | QDir::Hidden),
                  QStringList{});
        restart();
    }
}

TEST_F(SettingsFaultsTest, ASettingsFileThatIsALinkIsSavedIntoItsTargetAndTheLinkStays) {
    const std::string target = folder.filePath("dotfiles/grindolet.conf").toStdString();
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    writeBytes(target, "[Grindolet]\nActionSpeed=7\n\n[Other]\nKeep=1\n");
    std::filesystem::create_symlink("dotfiles/grindolet.conf", settingsPath());  // relative to the link's folder
    ASSERT_TRUE(storedsettings::settingskeyexists());
    loadsetup();
    EXPECT_EQ(rune->speed->value(), 7);
    rune->speed->setValue(3);
    savesetup();
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(std::filesystem::is_symlink(settingsPath()));
    EXPECT_EQ(std::filesystem::read_symlink(settingsPath()), "dotfiles/grindolet.conf");
    QSettings written(QString::fromStdString(target), QSettings::IniFormat);
    EXPECT_EQ(written.value("Grindolet/ActionSpeed").toInt(), 3);
    EXPECT_EQ(written.value("Other/Keep").toInt(), 1);
    restart();
    loadsetup();
    EXPECT_EQ(rune->speed->value(), 3);
}

TEST_F(SettingsFaultsTest, ADamagedGroupLineIsNoFirstRunAndTheUserIsToldNothingWasLoaded) {
    struct Case {
        const char* what;
        QByteArray line;  // in place of the line that begins the program's values
    };
    const std::vector<Case> cases = {
        {"no closing bracket", "[Grindolet"},
        {"a control character", "[Grindolet]\x01"},
        {"not UTF-8", "[Grindolet\xff]"},
        {"cut short", "[Grind"},
    };
    storeLogOn();
    const QByteArray good = fileBytes(settingsPath());
    ASSERT_TRUE(good.startsWith("[Grindolet]\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (const QString& name : backups()) QFile::remove(folder.filePath(name));
        const QByteArray damaged = c.line + good.mid(qsizetype(sizeof("[Grindolet]")) - 1);
        writeBytes(settingsPath(), damaged);
        EXPECT_TRUE(storedsettings::settingskeyexists());  // the first-run form stays away
        loadsetup();
        EXPECT_EQ(rune->speed->value(), 5);  // the default: nothing of the file was taken
        EXPECT_EQ(rune->Passwordbox->text(), "");
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("line 1"), std::string::npos) << told;
        EXPECT_NE(told.find("none of them was loaded"), std::string::npos) << told;
        EXPECT_EQ(told.find("every other setting was loaded"), std::string::npos) << told;
        EXPECT_NE(told.find("Grindolet.conf.damaged"), std::string::npos) << told;
        savesetup();
        EXPECT_EQ(backups(), QStringList{"Grindolet.conf.damaged"});
        EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), damaged);
        // The copy mended and put back: everything comes back.
        QByteArray mended = fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString());
        mended.replace(0, c.line.size(), "[Grindolet]");
        writeBytes(settingsPath(), mended);
        restart();
        loadsetup();
        EXPECT_EQ(rune->speed->value(), 8);
        EXPECT_EQ(rune->Passwordbox->text(), "hunter2 secret");
        EXPECT_TRUE(messages().empty());
    }
}

// A damaged file that never held the program's own group (the [Services]
// values a user writes by hand, say) is a first run: no line there began as
// the group's line, so there is nothing to mend.
TEST_F(SettingsFaultsTest, ADamagedFileWithoutTheProgramsGroupIsAFirstRun) {
    struct Case {
        const char* what;
        QByteArray file;
    };
    const std::vector<Case> cases = {
        {"a damaged value", "[Services]\nWebSite=http://example.test/\nFtpHost=\"unclosed\n"},
        {"another group's line damaged", "[Other\n[Services]\nWebSite=http://example.test/\n"},
        {"a lone bracket", "[\n[Services]\nWebSite=http://example.test/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (const QString& name : backups()) QFile::remove(folder.filePath(name));
        writeBytes(settingsPath(), c.file);
        EXPECT_FALSE(storedsettings::settingskeyexists());  // the first-run form leads the user
        loadsetup();
        EXPECT_EQ(rune->speed->value(), 5);
        const std::string told = onlyMessage();
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("every other setting was loaded"), std::string::npos) << told;
        EXPECT_NE(told.find("Grindolet.conf.damaged"), std::string::npos) << told;
        EXPECT_EQ(told.find("mend"), std::string::npos) << told;
        EXPECT_EQ(backups(), QStringList{"Grindolet.conf.damaged"});
        EXPECT_EQ(fileBytes(folder.filePath("Grindolet.conf.damaged").toStdString()), c.file);
        // The first run wrote the whole set beside the values that could be read.
        const QSettings written(QString::fromStdString(settingsPath()), QSettings::IniFormat);
        EXPECT_EQ(written.value("Grindolet/ActionSpeed").toInt(), 5);
        EXPECT_EQ(written.value("Services/WebSite").toString(), "http://example.test/");
        EXPECT_TRUE(storedsettings::settingskeyexists());
    }
}

namespace {

QVariant servicesValue(const std::string& file, const char* name) {
    return QSettings(QString::fromStdString(file), QSettings::IniFormat)
        .value(QString(storedsettings::kServicesGroup) + "/" + name);
}

// The FTP account as the program held it before the test.
class FtpPasswordKept {
public:
    FtpPasswordKept() : saved_(statsaccount.password) {}
    ~FtpPasswordKept() { statsaccount.password = saved_; }

private:
    std::string saved_;
};

}  // namespace

TEST_F(SettingsFaultsTest, ASealedFtpPasswordThatCannotBeOpenedIsToldAndStaysStored) {
    const FtpPasswordKept kept;
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"sealed with another key",
         [this] {
             platform::setProtectionKeyFile(folder.filePath("other/protection.key").toStdString());
             ASSERT_TRUE(platform::protectText("x").has_value());  // a sound key of its own
         },
         "could not be opened with the key file"},
        {"the key readable by others", [this] { ::chmod(keyPath().c_str(), 0604); }, "can be read by other users"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        platform::setProtectionKeyFile(folder.filePath("keys/protection.key").toStdString());
        removeAny(folder.filePath("keys").toStdString());
        writeBytes(settingsPath(), "[Grindolet]\nActionSpeed=8\n\n[Services]\nFtpPassword=abcdefghijklmn\n");
        loadsetup();
        savesetup();  // seals it
        const QVariant sealed = servicesValue(settingsPath(), "FtpPassword");
        ASSERT_EQ(sealed.typeId(), QMetaType::QByteArray);
        storedsettings::loadservicesettings();
        ASSERT_EQ(statsaccount.password, "abcdefghijklmn");
        restart();

        c.fault();
        ASSERT_FALSE(HasFatalFailure());
        storedsettings::loadservicesettings();
        EXPECT_EQ(statsaccount.password, "");
        const std::string told = onlyMessage();
        EXPECT_NE(told.find("The stored FTP password could not be opened"), std::string::npos) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find(keyPath()), std::string::npos) << told;
        EXPECT_NE(told.find("kept in " + settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("[Services]"), std::string::npos) << told;
        // A run with it: the close writes it back as it was.
        loadsetup();
        savesetup();
        EXPECT_EQ(servicesValue(settingsPath(), "FtpPassword"), sealed);
    }
}

TEST_F(SettingsFaultsTest, AnFtpPasswordThatCannotBeSealedStaysInTheClearAndIsTold) {
    const FtpPasswordKept kept;
    storeLogOn();
    writeBytes(settingsPath(), fileBytes(settingsPath()) + "\n[Services]\nFtpPassword=abcdefghijklmn\n");
    loadsetup();
    ASSERT_TRUE(messages().empty());
    rune->Passwordbox->clear();
    rune->Usernamebox->clear();
    ::chmod(keyPath().c_str(), 0604);
    savesetup();
    const std::string told = onlyMessage();
    EXPECT_NE(told.find("The FTP password in the [Services] group of " + settingsPath()), std::string::npos) << told;
    EXPECT_NE(told.find("stays there in the clear"), std::string::npos) << told;
    EXPECT_NE(told.find("can be read by other users"), std::string::npos) << told;
    EXPECT_NE(told.find(keyPath()), std::string::npos) << told;
    EXPECT_EQ(servicesValue(settingsPath(), "FtpPassword").toString(), "abcdefghijklmn");
    storedsettings::loadservicesettings();
    EXPECT_EQ(statsaccount.password, "abcdefghijklmn");
}

// A temporary folder that cannot hold the private copy QSettings reads: the
// settings file that is there is no first run, the user learns that it was
// not read and why, and the close leaves it as it is.
TEST_F(SettingsFaultsTest, ASettingsFileIsNoFirstRunWhenTheTemporaryFolderCannotHoldItsCopy) {
    const QByteArray stored = "[Grindolet]\nActionSpeed=9\n; a comment that makes the file longer than 64 bytes\n";
    const std::string notAFolder = folder.filePath("tmp-file").toStdString();
    const std::string full = folder.filePath("tmp-full").toStdString();
    std::filesystem::create_directory(full);
    writeBytes(notAFolder, "a file, not a folder");
    struct Case {
        const char* what;
        std::string tmpdir;
        bool full;  // no file may grow beyond a few bytes
    };
    const std::vector<Case> cases = {{"TMPDIR is a regular file", notAFolder, false},
                                     {"TMPDIR is full", full, true}};
    const QByteArray tmpdirBefore = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeBytes(settingsPath(), stored);
        // The private folder this process made earlier goes, as a cleaner of
        // the temporary folder would take it.
        QString copies;
        {
            platform::SettingsCopy copy("");
            ASSERT_TRUE(copy.ok());
            copies = QFileInfo(copy.settings().fileName()).absolutePath();
        }
        ASSERT_TRUE(QDir(copies).removeRecursively());
        qputenv("TMPDIR", QByteArray::fromStdString(c.tmpdir));
        if (c.full) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small {16, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const bool exists = storedsettings::settingskeyexists();
        loadsetup();
        const int speed = rune->speed->value();
        if (c.full) {
            struct rlimit none {RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
            ::signal(SIGXFSZ, SIG_DFL);
        }
        EXPECT_TRUE(exists) << "taken for a first run";
        EXPECT_EQ(speed, 5);  // the defaults, as told
        std::string told = onlyMessage();
        EXPECT_NE(told.find(settingsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("were not read"), std::string::npos) << told;
        EXPECT_NE(told.find(c.tmpdir), std::string::npos) << told;
        EXPECT_EQ(told.find("could not be saved"), std::string::npos) << told;
        // The folder is usable again by the close: what was never read is
        // still not written over.
        qputenv("TMPDIR", tmpdirBefore);
        if (tmpdirBefore.isEmpty()) qunsetenv("TMPDIR");
        restart();
        savesetup();
        EXPECT_EQ(fileBytes(settingsPath()), stored);
        // The next start reads it.
        restart();
        loadsetup();
        EXPECT_EQ(rune->speed->value(), 9);
        EXPECT_TRUE(messages().empty());
    }
}
