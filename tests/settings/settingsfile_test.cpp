// Reading settings files line by line: what QSettings would misread is left
// out alone, what it reads stays, and QSettings reads the rest without error.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "fifo.h"
#include "platform/settingsfile.h"
#include "services/crashreport.h"
#include "services/storedsettings.h"

namespace {

TEST(SettingsFileLines, WhatQSettingsWouldMisreadIsSkippedAlone) {
    struct Case {
        const char* what;
        QByteArray line;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a value", "Speed=8", true},
        {"an empty value", "Name=", true},
        {"a quoted value", "Name=\"a, b; c\"", true},
        {"an escaped quote", "Name=a\\\"b", true},
        {"a typed value", "Key=@ByteArray(\\0\\x1f x)", true},
        {"a quoted typed value", "Key=\"@ByteArray(a;b)\"", true},
        {"a text beginning with @", "Name=@@home", true},
        {"a comment", "; a note", true},
        {"a value with a comment", "Speed=8 ; fast", true},
        {"a quote inside a comment", "Speed=8 ; \"", true},
        {"a group", "[G]", true},
        {"UTF-8", "Name=\xc3\xa9t\xc3\xa9", true},
        {"a tab", "Name=a\tb", true},
        {"a lone bracket", "[", false},
        {"a group without its bracket", "[Grindolet", false},
        {"a bracket after a comment sign", "[Grin;dolet]", false},
        {"an unclosed quote", "Name=\"abc", false},
        {"an unclosed quote in a group", "[a\"b]", false},
        {"NUL bytes", QByteArray("Na\0me=1", 7), false},
        {"a control character", "Name=a\x01", false},
        {"no equals sign", "Speed 8", false},
        {"an equals sign in quotes only", "\"Speed=8\"", false},
        {"no name (QSettings writes one for a key ending in /)", "=8", true},
        {"a line carried on", "Name=abc\\", false},
        {"a typed value cut short", "Key=@ByteArray(abc", false},
        {"not UTF-8", "Name=\xff", false},
        {"a byte order mark inside the file", "\xef\xbb\xbfName=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = "[G]\nBefore=1\n" + c.line + "\nAfter=2\n";
        const platform::SettingsText read = platform::readableSettingsText(file);
        EXPECT_EQ(read.skippedLines, c.kept ? std::vector<int>{} : std::vector<int>{3});
        platform::SettingsCopy copy(read.text);
        // ok() has to hold before settings() is used; the checks below then show that what is left
        // reads without error.
        ASSERT_TRUE(copy.ok());
        QSettings& settings = copy.settings();
        EXPECT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(settings.value("G/Before").toInt(), 1);
        EXPECT_EQ(settings.value("G/After").toInt(), 2);
    }
}

TEST(SettingsFileLines, LineEndsAndTheByteOrderMark) {
    const platform::SettingsText read = platform::readableSettingsText("\xef\xbb\xbf[G]\r\nA=1\rB=2\n\n[\r\nC=3");
    EXPECT_EQ(read.skippedLines, std::vector<int>{5});
    platform::SettingsCopy copy(read.text);
    // C is still in group G because only the broken bracket line is dropped, and the last line
    // counts even without a line end.
    for (const char* name : {"G/A", "G/B", "G/C"}) EXPECT_TRUE(copy.settings().contains(name)) << name;
}

TEST(SettingsFileLines, WhatIsWrittenThroughACopyKeepsTheRest) {
    platform::SettingsCopy copy("[Other]\nKept=yes\n[G]\nOld=1\n");
    // The value holds a NUL, a semicolon and a quote. Written raw, such bytes would make a line
    // skipped, so QSettings' own writing has to leave a line that the next check keeps.
    copy.settings().setValue("G/New", QByteArray("\0;\"x", 4));
    // The optional is empty when the copy cannot be turned back into text, so the assertion stops
    // before dereferencing it.
    const auto text = copy.text();
    ASSERT_TRUE(text.has_value());
    const platform::SettingsText again = platform::readableSettingsText(*text);
    EXPECT_TRUE(again.skippedLines.empty());
    platform::SettingsCopy reread(again.text);
    EXPECT_EQ(reread.settings().value("Other/Kept").toString(), "yes");
    EXPECT_EQ(reread.settings().value("G/Old").toInt(), 1);
    EXPECT_EQ(reread.settings().value("G/New").toByteArray(), QByteArray("\0;\"x", 4));
}

TEST(SettingsFileReading, OnlyRegularFilesOfASaneSize) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("file.ini").toStdString();
    struct Case {
        const char* what;
        QByteArray content;
        platform::FileRead::Result result;
    };
    const std::vector<Case> cases = {
        {"small", "[G]\nA=1\n", platform::FileRead::Result::Read},
        {"at the limit", QByteArray(platform::kSettingsFileLimit, ';'), platform::FileRead::Result::Read},
        {"past the limit", QByteArray(platform::kSettingsFileLimit + 1, ';'), platform::FileRead::Result::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(platform::readSettingsFile(path).result, c.result);
    }
    QFile::remove(QString::fromStdString(path));
    EXPECT_EQ(platform::readSettingsFile(path).result, platform::FileRead::Result::Missing);
    // With no writer, a plain open of a FIFO for reading would block. The read must report
    // NotRegular and return, which returnsWithoutWaiting checks.
    ASSERT_TRUE(testfifo::make(path));
    // It starts as Read, so a call that never sets it fails the NotRegular check.
    platform::FileRead::Result fifo = platform::FileRead::Result::Read;
    EXPECT_TRUE(testfifo::returnsWithoutWaiting(path, [&] { fifo = platform::readSettingsFile(path).result; }));
    EXPECT_EQ(fifo, platform::FileRead::Result::NotRegular);
}

// The crash report's address comes from the settings file named through storedsettings, so it goes
// through the same reading.
TEST(SettingsFileReading, TheCrashReportsAddressIsReadWithoutWaiting) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("Grindolet.conf").toStdString();
    storedsettings::setSettingsFile(path);
    ASSERT_TRUE(testfifo::make(path));
    std::string address;
    EXPECT_TRUE(testfifo::returnsWithoutWaiting(path, [&] { address = crashreport::mailAddress(); }));
    // A FIFO in place of the file gives the default address rather than a wait.
    EXPECT_EQ(address, crashreport::kDefaultMailTo);
    QFile::remove(QString::fromStdString(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first MailTo line has an unclosed quote and is skipped on its own. That leaves the
    // MailTo under the repeated [CrashReport] group as the only one.
    file.write("[CrashReport]\nMailTo=\"unclosed\n[Grindolet]\n[CrashReport]\nMailTo=me@example.net\n");
    file.close();
    EXPECT_EQ(crashreport::mailAddress(), "me@example.net");
    storedsettings::setSettingsFile("");
}

}  // namespace
