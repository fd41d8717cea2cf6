// Scenario actions of the road map form.
#pragma once

#include "sim/actions.h"

namespace sim {

void registerRoadmapActions(ActionRegistry& actions);

}  // namespace sim
