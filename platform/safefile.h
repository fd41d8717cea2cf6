// Files beside the program, read and written so that whatever else sits under
// a name (a FIFO, a device, a symbolic link someone planted) can neither hang
// the program nor redirect what it writes.
#pragma once

#include <QByteArray>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Other };

// What is at path, following symbolic links (a user may link a picture in).
FileKind fileKind(const std::string& path);

// Which file path names, symbolic links followed: two names of one file have
// the same identity (its device and inode).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};
// Nothing when no file is there; error, when given, then holds the errno.
std::optional<FileIdentity> fileIdentity(const std::string& path, int* error = nullptr);

// The file behind path with every symbolic link followed, so that what is
// written there replaces a link's target and the link stays; path itself
// when it cannot be resolved (nothing is there yet).
std::string realFile(const std::string& path);

// The whole content of a regular file. nullopt when there is none, when the
// name is anything else (a FIFO, a device, a folder) or it cannot be read;
// never blocks on a FIFO.
std::optional<QByteArray> readRegularFile(const std::string& path);

// A read of a regular file of at most limit bytes, telling what stood in its way.
struct FileRead {
    enum class Result { Read, Missing, NotRegular, TooLarge, Failed };
    Result result = Result::Missing;
    // Read: the whole file; TooLarge: its first limit bytes (Oversize::KeepStart)
    // or nothing (Oversize::Refuse).
    QByteArray bytes;
    qint64 size = 0;  // the file's size as found
    int error = 0;    // Failed: the errno of the open or read
};
// What a read does with a file larger than its limit: keep its start, or read
// none of it once the file's size on disk tells that it is too large.
enum class Oversize { KeepStart, Refuse };
FileRead readRegular(const std::string& path, qint64 limit, Oversize oversize = Oversize::KeepStart);

// Why a read did not give the file, as a sentence for the user: "The file
// does not exist.", "It is not a regular file.", "It is N bytes long, more
// than any <largest> (limit bytes).", "It cannot be read: <the errno's
// text>."; empty for a file that was read.
std::string readFailure(FileRead::Result result, qint64 size, int error, qint64 limit, const std::string& largest);

// Writes bytes to a new file in path's folder and renames it over path, so a
// symbolic link or FIFO at path is replaced, never followed, and a reader
// never sees half a file. False when it could not be done; path is then as it
// was, and error (when given) holds the errno of the step that failed.
bool writeFileReplacing(const std::string& path, const QByteArray& bytes, int* error = nullptr);

// Keeps the file at path as it is under a new name beside it: path + suffix,
// or path + suffix + ".1", ".2", ... when that is taken; nothing already there
// is replaced. A hard link where the file system allows one (instant whatever
// the size), a private copy otherwise. The name used, or nothing (error set).
std::optional<std::string> keepBeside(const std::string& path, const std::string& suffix, int* error = nullptr);

// Writes every byte to the descriptor, going on after a short or interrupted
// write. False on an error.
bool writeAll(int fd, const void* data, std::size_t size);

// Makes path a real folder: a symbolic link there is replaced by an empty
// folder, never followed. False when that cannot be done (a file is there).
bool makeRealFolder(const std::string& path);

}  // namespace platform
