// The program's help: HTML pages carried in the resources, written beside the
// program at every start, and opened in the user's browser at a topic.
#pragma once

#include <string>

namespace helpfiles {

// The folder beside the program that holds the pages (the contents page is
// index.html in it).
inline constexpr const char* kHelpFolder = "grindolet-help";
inline constexpr const char* kContentsPage = "index.html";

// Writes every help page beside the program, replacing what is there, and makes
// the written contents page the program's help file. False when a page could
// not be written; the help file then stays what it was.
bool extracthelp();

// The program's help file: the bare contents-page name until extracthelp has
// written the pages, then the full path of the written contents page.
std::string helpFile();
void setHelpFile(const std::string& file);

// The page that serves a topic ("Bank_Run", "Bed Run", "StayThere~", ...);
// unknown topics get the contents page.
std::string pageForTopic(const std::string& topic);

// Opens a topic, or the contents for an empty topic, through the desktop's
// shell. Writes the pages first when they are missing; tells the user when
// they cannot be written. False when nothing could be opened.
bool showTopic(const std::string& topic);
inline bool showContents() { return showTopic(""); }

}  // namespace helpfiles
