#pragma once

#include "support/press_counter.hpp"
#include "support/press_stats.hpp"

#include <string>

namespace bench {

struct FloorRun {
    PressStats presses;
    // The floor's CPU time over its ticks, as a share of one core.
    double cpuShare = 0;
    // How its thread ran ("SCHED_RR", "SCHED_OTHER"); empty when it did not run.
    std::string scheduling;
};

// The floor (floor_click, beside this bench) at the interval, at the real-time priority the program's timing
// thread asks for, for `seconds` of presses at the pointer in the middle of the counter; counted as the bench's
// own runs are. Its output goes to `log`.
FloorRun runFloor(PressCounter& counter, const std::string& display, double intervalMs, double seconds,
                  const std::string& log);

}  // namespace bench
