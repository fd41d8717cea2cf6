// Code loaded while the program runs: a shared library of the system by its
// name, and a module of the program (a Qt plugin) from a file.
#pragma once

#include <string>

class QObject;

namespace platform {

// Loads the library (a name such as "libcurl.so.4" is searched as the
// system's loader does) for the rest of the run; its symbols stay its own.
// Null when it cannot be loaded; then why, when given, says why.
void* loadLibrary(const std::string& name, std::string* why = nullptr);

// A function or object of a library that loadLibrary gave; null when it has
// none of that name. Only the library is searched, never the program.
void* librarySymbol(void* library, const char* name);

// The interface a module in file says it offers, read from the file's
// description without loading it: none of the module's code runs, nor that of
// the libraries it needs. Empty when the file holds no module description;
// then why, when given, says why.
std::string moduleInterface(const std::string& file, std::string* why = nullptr);

// Loads the module in file for the rest of the run and gives its root object;
// null when it cannot be loaded (then why, when given, says why). Check its
// interface with moduleInterface first: loading runs its code.
QObject* loadModule(const std::string& file, std::string* why = nullptr);

}  // namespace platform
