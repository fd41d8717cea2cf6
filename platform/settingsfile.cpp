#include "platform/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool validUtf8(QByteArrayView line) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(line);
    return !decoder.hasError();
}

// Whether QSettings reads this one line (without its line end, leading blanks
// removed) as a comment, a group or a value, and reads nothing of the next
// line with it.
bool readableLine(QByteArrayView line) {
    if (line.isEmpty() || line.front() == ';') return true;
    for (const char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
    // QSettings writes other characters of names as "%U..." escapes: a byte
    // order mark can only begin a line as the first bytes of the file.
    if (!validUtf8(line) || line.startsWith("\xef\xbb\xbf")) return false;
    bool quoted = false;
    qsizetype equals = -1;
    qsizetype end = line.size();  // where a comment starts, if one does
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (i + 1 == line.size()) return false;  // would carry on into the next line
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '=' && !quoted && equals < 0) {
            equals = i;
        } else if (c == ';' && !quoted) {
            end = i;
            break;
        }
    }
    if (quoted) return false;  // an open quote would take in the following lines
    if (line.front() == '[') return line.first(end).contains(']');
    if (equals < 0) return false;
    // QSettings writes a text that begins with "@" as "@@..."; a single "@"
    // starts a typed value such as "@ByteArray(...)", which ends in ")". One
    // cut short is damage, not a text.
    QByteArrayView value = line.sliced(equals + 1, end - equals - 1).trimmed();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.sliced(1, value.size() - 2);
    if (value.startsWith('@') && !value.startsWith("@@") && !value.endsWith(')')) return false;
    return true;
}

}  // namespace

SettingsText readableSettingsText(QByteArrayView bytes) {
    SettingsText result;
    if (bytes.startsWith("\xef\xbb\xbf")) bytes = bytes.sliced(3);
    result.text.reserve(bytes.size() + 1);
    qsizetype start = 0;
    int number = 0;
    while (start < bytes.size()) {
        qsizetype stop = start;
        while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
        ++number;
        QByteArrayView line = bytes.sliced(start, stop - start);
        while (!line.isEmpty() && isBlank(line.front())) line = line.sliced(1);
        if (readableLine(line)) {
            result.text.append(line.data(), line.size());
            result.text.append('\n');
        } else {
            result.skippedLines.push_back(number);
            result.skippedText.push_back(line.toByteArray());
        }
        // "\r\n" ends one line, as does "\r" or "\n" alone.
        if (stop + 1 < bytes.size() && bytes[stop] == '\r' && bytes[stop + 1] == '\n') ++stop;
        start = stop + 1;
    }
    return result;
}

SettingsFileRead readSettingsFile(const std::string& path, qint64 limit) {
    const FileRead file = readRegular(path, limit);
    SettingsFileRead read;
    read.result = file.result;
    read.size = file.size;
    read.error = file.error;
    if (file.result == FileRead::Result::Read) read.text = readableSettingsText(file.bytes);
    return read;
}

namespace {
// Set when the folder's static has been destroyed (and the folder removed)
// by exit(): a later discard, from exit's own handlers, has nothing to do.
std::atomic<bool> copiesFolderGone{false};
// One private folder holds the copies of the whole run, each under a name of
// its own (QSettings remembers files by name). Nothing else can be at the
// name, and nothing needs to reach the disk. A folder that could not be made
// (or was cleaned away meanwhile) is tried again at the next copy.
struct CopiesFolder {
    std::mutex mutex;
    std::unique_ptr<QTemporaryDir> folder;
    bool removed = false;  // by the discard
    ~CopiesFolder() { copiesFolderGone = true; }
};
CopiesFolder& copiesFolder() {
    static CopiesFolder copies;
    return copies;
}
// Copies and settings work in use, on any thread.
std::atomic<int> liveCopies{0};
std::atomic<bool> copiesRefused{false};
// The settings work of this thread: how deep, and whether it began before
// the discard (its copies are then still made).
thread_local int workDepth = 0;
thread_local bool workAdmitted = false;
// The file of the work in use, for the word that it was cut short.
std::mutex workFileMutex;
std::string workFile;

std::string tempFolderName() { return QDir::toNativeSeparators(QDir::tempPath()).toStdString(); }
}  // namespace

std::optional<std::string> discardSettingsCopies(int wait_ms) {
    copiesRefused = true;
    // A copy in use is the main thread's for a few milliseconds, a save's
    // work for a little longer: let them finish.
    for (int waited = 0; liveCopies.load() > 0 && waited < wait_ms; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::optional<std::string> cutShort;
    if (liveCopies.load() > 0) {
        const std::lock_guard lock(workFileMutex);
        cutShort = workFile;
    }
    if (!copiesFolderGone) {
        CopiesFolder& copies = copiesFolder();
        const std::lock_guard lock(copies.mutex);
        if (copies.folder) copies.folder->remove();
        copies.removed = true;
    }
    return cutShort;
}

bool settingsCopiesDiscarded() { return copiesRefused; }

SettingsWork::SettingsWork(const std::string& file) {
    ++liveCopies;
    if (workDepth++ > 0) return;
    outer_ = true;
    workAdmitted = !copiesRefused;
    const std::lock_guard lock(workFileMutex);
    workFile = file;
}

SettingsWork::~SettingsWork() {
    --workDepth;
    if (outer_) {
        workAdmitted = false;
        const std::lock_guard lock(workFileMutex);
        workFile.clear();
    }
    --liveCopies;
}

SettingsCopy::SettingsCopy(const QByteArray& text) {
    ++liveCopies;
    static std::atomic<unsigned> copies{0};
    if (copiesRefused && !(workDepth > 0 && workAdmitted)) {
        failure_ = Failure::Ending;
    } else {
        CopiesFolder& place = copiesFolder();
        {
            const std::lock_guard lock(place.mutex);
            // Once the run ends at once no folder is made again: none would
            // be removed.
            if (!copiesRefused && (!place.folder || !place.folder->isValid() || !QFileInfo(place.folder->path()).isDir()))
                place.folder = std::make_unique<QTemporaryDir>();
            if (!place.folder || !place.folder->isValid()) {
                failure_ = copiesRefused ? Failure::Ending : Failure::TemporaryFolder;
                if (place.folder)
                    folderTrouble_ = "no private folder could be made in the temporary folder " + tempFolderName() +
                                     " (" + place.folder->errorString().toStdString() + ")";
            } else {
                path_ = place.folder->filePath(QString("settings-%1.ini").arg(copies++));
            }
        }
        if (!path_.isEmpty()) {
            QFile copy(path_);
            const bool opened = copy.open(QIODevice::NewOnly | QIODevice::WriteOnly | QIODevice::Unbuffered);
            // Written on the descriptor, so that a full disk is told as such.
            errno = 0;
            ok_ = opened && writeAll(copy.handle(), text.constData(), static_cast<std::size_t>(text.size()));
            if (!ok_) {
                const std::string why = opened ? std::string(std::strerror(errno)) : copy.errorString().toStdString();
                failure_ = copiesRefused ? Failure::Ending : Failure::TemporaryFolder;
                folderTrouble_ =
                    "no private copy could be written in the temporary folder " + tempFolderName() + " (" + why + ")";
            }
        }
    }
    // Without a copy, QSettings looks at a name that can never be made.
    settings_ = std::make_unique<QSettings>(ok_ ? path_ : QString("/dev/null/settings.ini"), QSettings::IniFormat);
}

namespace {
// Runs f(whether the discard removed the copies' folder) while no discard
// can remove it.
template <typename F>
void besideTheDiscard(F f) {
    if (copiesFolderGone) return f(true);
    CopiesFolder& copies = copiesFolder();
    const std::lock_guard lock(copies.mutex);
    f(copies.removed);
}
}  // namespace

SettingsCopy::~SettingsCopy() {
    besideTheDiscard([this](bool removed) {
        // QSettings writes what it still holds as it goes, making its folder
        // again when that is gone: what it made after the end goes too.
        settings_.reset();
        if (!path_.isEmpty()) {
            QFile::remove(path_);
            if (removed) QDir().rmdir(QFileInfo(path_).absolutePath());
        }
    });
    --liveCopies;
}

std::optional<QByteArray> SettingsCopy::text() {
    if (!ok_) return std::nullopt;
    std::optional<QByteArray> written;
    besideTheDiscard([this, &written](bool removed) {
        // Once the end took the folder away, QSettings would make it again.
        if (removed) return;
        settings_->sync();
        if (settings_->status() != QSettings::NoError) return;
        FileRead read = readRegular(settings_->fileName().toStdString(), kSettingsFileLimit * 8);
        if (read.result == FileRead::Result::Read) written = std::move(read.bytes);
    });
    if (written) return written;
    // Its folder removed under it by an end at once, or the folder is full.
    failure_ = copiesRefused ? Failure::Ending : Failure::TemporaryFolder;
    folderTrouble_ = "the private copy in the temporary folder " + tempFolderName() + " could not be written";
    return std::nullopt;
}

}  // namespace platform
