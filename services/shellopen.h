// Handing a page, a file, a folder or a mail address to the desktop, and
// telling the user when nothing there could open it, with the target written
// out so that it can be opened by hand.
#pragma once

#include <string>

namespace shellopen {

enum class Kind { Page, File, Folder, Mail };

// The target as the user would type it: a "file:" address as its path, a
// "mailto:" one as the bare address, without subject or body.
std::string plainTarget(const std::string& target);

// The message for a target that could not be opened, naming shown instead
// of the target when it is given (an address with what to send along, say).
std::string failureText(Kind kind, const std::string& target, const std::string& shown = {});

// Asks the desktop's shell to open target. When nothing takes it, now or
// once the desktop's handler gives up, failureText is shown under caption
// (naming shown when it is given). False when the shell refused it at once.
bool openOrTell(const std::string& target, Kind kind, const std::string& caption = "Grindolet",
                const std::string& shown = {});

}  // namespace shellopen
