// The bed run's colour test for the bed in the game view, by branch.
#pragma once

#include <optional>

#include "engine/colourprobe.h"

// The colour spec with which the bed run probes for the bed of a branch
// (mining or fishing, and the branch's site), after filling colourtest where
// the spec reads it; none for a mining site without a bed.
std::optional<TColourSpec> bedcolourspec(bool mining, int site);
