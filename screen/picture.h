// Picture: a block of pixels held in memory, used for template bitmaps, digit
// glyphs and screen snapshots alike.
//
// It is platform::Frame: width, height and the pixels row by row from the top,
// each a colour reference 0x00BBGGRR (red in the low byte). The top byte is
// ignored by every comparison, as the pictures are 24-bit. left and top only
// matter for snapshots (the screen place of pixel (0, 0)); a template leaves
// them at 0. A screen capture can thus serve directly as a template.
#pragma once

#include "platform/types.h"

using Picture = platform::Frame;
