// "Beside the program": the folder where the program keeps its files.
#pragma once

#include <string>

namespace platform {

// The executable's folder when it is writable, otherwise the per-user data
// folder. Ends without a separator.
std::string programDir();
// The running program's own file.
std::string executablePath();
// Tests point it elsewhere; an empty text goes back to the default.
void setProgramDir(const std::string& dir);
// dir + "/" + name, where an existing file whose name differs only in case is
// found under its own spelling.
std::string besideProgram(const std::string& name);
// Path of the file in dir whose name equals name ignoring case; dir/name when none.
std::string findNoCase(const std::string& dir, const std::string& name);
// The user's own files of both programs: "Grindolet/" + name in the user's
// configuration folder (~/.config) or data folder (~/.local/share).
std::string userConfigFile(const std::string& name);
std::string userDataFile(const std::string& name);

}  // namespace platform
