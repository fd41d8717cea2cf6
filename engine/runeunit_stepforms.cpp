// The mode steps' links to the bank run form, the advanced settings form's
// alarm and the StayThere set-up form, read as plain form state.
#include "engine/runeunit.h"

void linkstepforms() {}
