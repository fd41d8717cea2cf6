// The main program's command-line words and the install script's name: the
// update centre writes them into the script, and the start-up answers them.
#pragma once

namespace startup {

inline constexpr const char* kPauseWord = "WAIT";
inline constexpr const char* kNewVersionWord = "NEWVER";
inline constexpr const char* kUpdateScript = "updatescript.sh";

}  // namespace startup
