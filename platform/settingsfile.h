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
// of those made is removed, after waiting up to wait_ms for the copies in use
// to be done with. Safe from any thread.
void discardSettingsCopies(int wait_ms);

// QSettings (INI form) over a private copy of a settings text.
class SettingsCopy {
public:
    explicit SettingsCopy(const QByteArray& text);
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;
    ~SettingsCopy();
    // False when no private copy could be made (the temporary folder is not
    // usable); the settings then hold nothing.
    bool ok() const { return ok_; }
    QSettings& settings() { return *settings_; }
    // The text as QSettings writes it after the changes made through
    // settings(); nothing when it could not be written.
    std::optional<QByteArray> text();

private:
    QString path_;
    bool ok_ = false;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
