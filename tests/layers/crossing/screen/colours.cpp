// A screen file that reads the main window: crosses into the engine.
#include "engine/runeunit.h"
#include "platform/types.h"
#include "screen/picture.h"
