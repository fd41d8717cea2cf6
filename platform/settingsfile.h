// Settings files in the INI form that QSettings writes, read so that no fault
// of the file can hang the program or cost a value that is still readable:
// only regular files of a sane size are read, never with a blocking open, and
// a line that could not have been written by QSettings is skipped alone
// instead of confusing QSettings about the rest of the file (an unclosed
// quote there runs on into the following lines; a lone "[" moves them into
// another group). QSettings itself only ever sees a private copy of the lines
// that can be read, and what it writes there is what goes back into the file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/safefile.h"

namespace platform {

// No settings file the program writes comes near this size; a larger one is
// damaged (and reading it would stall the start).
inline constexpr qint64 kSettingsFileLimit = 1 << 20;

struct SettingsText {
    QByteArray text;                // the lines that can be read, each ended by "\n"
    std::vector<int> skippedLines;  // the numbers (from 1) of the lines left out
    std::vector<QByteArray> skippedText;  // and those lines, leading blanks removed
};
// The readable lines of a settings file's bytes.
SettingsText readableSettingsText(QByteArrayView bytes);

struct SettingsFileRead {
    FileRead::Result result = FileRead::Result::Missing;
    SettingsText text;  // Read: the readable lines
    qint64 size = 0;
    int error = 0;      // Failed: the errno
    // Far too large, or lines had to be skipped: the file as it is should be
    // kept aside before it is rewritten.
    bool damaged() const { return result == FileRead::Result::TooLarge || !text.skippedLines.empty(); }
};
SettingsFileRead readSettingsFile(const std::string& path, qint64 limit = kSettingsFileLimit);

// The run ends at once: no private copy is made from now on, and the folder
// of those made is removed, after waiting up to wait_ms for the copies and the
// settings work in use to be done with. When some were still in use at the
// end of the wait (they are cut short), the settings file that work was about
// ("" when only a copy of no work's was). Safe from any thread.
std::optional<std::string> discardSettingsCopies(int wait_ms);
// True once discardSettingsCopies has begun. Safe from any thread.
bool settingsCopiesDiscarded();

// A load or save of the settings from its start to its end: the copies it
// makes are its own until it ends, and discardSettingsCopies waits for it
// (within its wait) instead of refusing its next copy half way. Work that
// begins after the discard has begun makes no copy.
class SettingsWork {
public:
    // file: the settings file the work is about, named should it be cut short.
    explicit SettingsWork(const std::string& file);
    SettingsWork(const SettingsWork&) = delete;
    SettingsWork& operator=(const SettingsWork&) = delete;
    ~SettingsWork();

private:
    bool outer_ = false;
};

// QSettings (INI form) over a private copy of a settings text.
class SettingsCopy {
public:
    explicit SettingsCopy(const QByteArray& text);
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;
    ~SettingsCopy();
    // False when no private copy could be made; the settings then hold
    // nothing, and failure() says why.
    bool ok() const { return ok_; }
    // Why there is no copy, or why text() gave nothing: the temporary folder
    // could not hold it, or the run was ending at once.
    enum class Failure { None, TemporaryFolder, Ending };
    Failure failure() const { return failure_; }
    // For the user: what went wrong in the temporary folder (a sentence
    // naming the folder), when failure() is TemporaryFolder.
    std::string folderTrouble() const { return folderTrouble_; }
    QSettings& settings() { return *settings_; }
    // The text as QSettings writes it after the changes made through
    // settings(); nothing when it could not be written.
    std::optional<QByteArray> text();

private:
    QString path_;
    bool ok_ = false;
    Failure failure_ = Failure::None;
    std::string folderTrouble_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
