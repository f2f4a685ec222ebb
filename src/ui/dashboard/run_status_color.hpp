#pragma once

#include "session/run_state.hpp"
#include "ui/design/adaptive_color.hpp"

namespace clicktrove {

// The colour of a run's status: green running, amber paused, red after the emergency stop, the secondary text
// colour otherwise (stopped, the countdown).
AdaptiveColor runStatusColor(RunPhase phase);

}  // namespace clicktrove
