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

TEST_F(SettingsFaultsTest, EveryKeyFileFaultKeepsTheSealedValuesUntilTheKeyIsBack) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> fault;  // on the key file
        const char* told;
    };
    std::vector<Case> cases = {
        {"missing", [](const std::string& key) { removeAny(key); }, "is missing"},
        {"truncated", [](const std::string& key) { writeBytes(key, "0123456789"); }, "is damaged"},
        {"a folder",
         [](const std::string& key) {
             removeAny(key);
             std::filesystem::create_directory(key);
         },
         "is not a regular file"},
        {"a FIFO",
         [](const std::string& key) {
             removeAny(key);
             testfifo::make(key);
         },
         "is not a regular file"},
        {"readable by others", [](const std::string& key) { ::chmod(key.c_str(), 0644); }, "can be read by other users"},
        {"another user's", [](const std::string& key) { ASSERT_EQ(::chown(key.c_str(), 65534, 65534), 0); },
         "belongs to another user"},
        {"a symbolic link",
         [](const std::string& key) {
             const std::string moved = key + ".real";
             std::filesystem::rename(key, moved);
             std::filesystem::create_symlink(moved, key);
         },
         "is not a regular file"},
    };
    if (::geteuid() != 0)
        cases.push_back({"unreadable", [](const std::string& key) { ::chmod(key.c_str(), 0200); }, "cannot be read"});
    storeLogOn();
    const QByteArray key = fileBytes(keyPath());
    ASSERT_EQ(key.size(), 32);
    const QVariant name = stored("Username");
    const QVariant password = stored("Password");
    ASSERT_EQ(password.typeId(), QMetaType::QByteArray);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(keyPath());
        const auto kind = std::filesystem::symlink_status(keyPath()).type();
        const auto size = std::filesystem::exists(keyPath()) && std::filesystem::is_regular_file(keyPath())
                              ? std::filesystem::file_size(keyPath())
                              : 0;
        {
            testfifo::Guard guard({keyPath()});
            loadsetup();
            EXPECT_EQ(rune->Usernamebox->text(), "");
            EXPECT_EQ(rune->Passwordbox->text(), "");
            EXPECT_EQ(rune->speed->value(), 8);
            const std::string told = onlyMessage();
            EXPECT_NE(told.find(keyPath()), std::string::npos) << told;
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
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
        EXPECT_EQ(std::filesystem::symlink_status(keyPath()).type(), kind);
        if (size != 0) {
            EXPECT_EQ(std::filesystem::file_size(keyPath()), size);
        }
        // The right key back brings them back.
        removeAny(keyPath());
        removeAny(keyPath() + ".real");
        writeBytes(keyPath(), key);
        restart();
        loadsetup();
        EXPECT_EQ(rune->Usernamebox->text(), "zezima");
        EXPECT_EQ(rune->Passwordbox->text(), "hunter2 secret");
        EXPECT_TRUE(messages().empty());
        restart();
    }
}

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
    EXPECT_NE(told.find("new ReLogon user name and ReLogon password could not be stored"), std::string::npos) << told;
    EXPECT_NE(told.find(keyPath()), std::string::npos);
    EXPECT_EQ(stored("Password"), password);
    EXPECT_EQ(stored("ActionSpeed").toInt(), 8);  // everything else is saved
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
    if (::geteuid() != 0)
        cases.push_back({"read-only folder", settingsPath(),
                         [this] { ::chmod(folder.path().toLocal8Bit().constData(), 0555); },
                         [this] { ::chmod(folder.path().toLocal8Bit().constData(), 0755); }});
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

// A settings file that the user linked elsewhere: saving writes the file the
// link points to, and the link stays.
TEST_F(SettingsFaultsTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    storeLogOn();
    const std::string target = folder.filePath("elsewhere.conf").toStdString();
    std::filesystem::rename(settingsPath(), target);
    std::filesystem::create_symlink(target, settingsPath());
    loadsetup();
    rune->speed->setValue(3);
    savesetup();
    EXPECT_EQ(std::filesystem::symlink_status(settingsPath()).type(), std::filesystem::file_type::symlink);
    EXPECT_EQ(std::filesystem::read_symlink(settingsPath()), target);
    EXPECT_TRUE(fileBytes(target).contains("ActionSpeed=3")) << fileBytes(target).toStdString();
    EXPECT_TRUE(messages().empty());
}
