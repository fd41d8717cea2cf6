// The template search the locator, the finders and the hover-text look-ups use.
#pragma once

#if __has_include("screen/searchimage.h")
#include "screen/searchimage.h"
#else
#include "platform/types.h"
// Interim declaration until the screen searches are part of the tree.
bool findbitmap(const platform::Frame* templ, platform::Rect& found, const platform::Rect& area);
#define GRINDOLET_INTERIM_FINDBITMAP 1
#endif
