// A file of the shared library that leans on the engine.
#include "engine/runeunit.h"
#include "services/download.h"
