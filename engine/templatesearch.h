// The template search the locator, the finders and the hover-text look-ups use.
#pragma once

#include "screen/searchimage.h"
