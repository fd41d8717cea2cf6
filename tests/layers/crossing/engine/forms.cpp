// An engine file that opens a form of the runs: crosses upwards.
#include "engine/runeunit.h"
#include "runs/bankrununit.h"
