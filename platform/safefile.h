// Files beside the program, read and written so that whatever else sits under
// a name (a FIFO, a device, a symbolic link someone planted) can neither hang
// the program nor redirect what it writes.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Other };

// What is at path, following symbolic links (a user may link a picture in).
FileKind fileKind(const std::string& path);

// The whole content of a regular file. nullopt when there is none, when the
// name is anything else (a FIFO, a device, a folder) or it cannot be read;
// never blocks on a FIFO.
std::optional<QByteArray> readRegularFile(const std::string& path);

// Writes bytes to a new file in path's folder and renames it over path, so a
// symbolic link or FIFO at path is replaced, never followed, and a reader
// never sees half a file. False when it could not be done; path is then as it
// was.
bool writeFileReplacing(const std::string& path, const QByteArray& bytes);

// Writes every byte to the descriptor, going on after a short or interrupted
// write. False on an error.
bool writeAll(int fd, const void* data, std::size_t size);

// Makes path a real folder: a symbolic link there is replaced by an empty
// folder, never followed. False when that cannot be done (a file is there).
bool makeRealFolder(const std::string& path);

}  // namespace platform
