// Where the game view sits on the screen, and checks for game texts that
// always appear at the same spot inside it.
#pragma once

#include <array>
#include <string>

#include "platform/types.h"

// The browser window titles tried in order.
inline const std::array<std::string, 6> applettitles = {
    "RuneScape - by Jagex Software",
    "RuneScape - by Jagex Limited",
    "Jagex Software - Microsoft Internet Explorer",
    "RuneScape by Jagex Ltd - Microsoft Internet Explorer",
    "RuneScape - Microsoft Internet Explorer",
    "Quarrytop - Microsoft Internet Explorer",
};

// The game view's size.
inline constexpr int kGameWidth = 512;
inline constexpr int kGameHeight = 344;

// What findapplet settled on: first the browser's window, and once the game's
// own child window is found, that one; 0 while nothing is found.
inline platform::WindowId applethandle = 0;
// The window the child search recorded last.
inline platform::WindowId enumfound = 0;

// Sets pt to where the game view starts on the screen; (0, 0) means not found.
void findapplet(platform::Point& pt);

// The first descendant of parent of exactly that size, or 0. hadchildren
// tells whether the parent has any descendant at all.
platform::WindowId findchildofsize(platform::WindowId parent, int width, int height, bool* hadchildren = nullptr);

// Each leaves r at the found rectangle (screen coordinates), else (0, 0, 0, 0).
void findwelcome(platform::Rect& r);
void findclosebox(platform::Rect& r);
void findclosebox2(platform::Rect& r);
void findcombat(platform::Rect& r);
