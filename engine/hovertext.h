// Hover-text look-ups: the game writes the name and action of what lies under
// the cursor in the game view's top-left corner; these confirm it by a
// template of the expected text.
#pragma once

#include "platform/types.h"

struct TImage;

// How often findstable searches again because the pixel under the cursor
// changed during a search before it gives up with False.
inline constexpr int kStableRepeats = 5;

// The text in the strip (0, 0)-(208, 18) of the game view. A point with a
// zero coordinate looks where the cursor already is; otherwise the cursor
// moves there first (no wait).
bool findhovertext(const TImage& image, platform::Point p);
// 1 when image1 shows in the strip (0, 0)-(170, 18), else 2 when image2 does, else 0.
int findeithertext(const TImage& image1, const TImage& image2, platform::Point p);
// The text in rect (screen), searched again while the pixel under the cursor
// changes during the search; False after kStableRepeats such repeats.
bool findstable(const TImage& image, platform::Point p, const platform::Rect& rect);
