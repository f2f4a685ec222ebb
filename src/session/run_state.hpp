#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace clicktrove {

// Where a clicking run stands, as the screens show it: the kind of the run controller's state. The status text and
// its colour follow from it alone.
enum class RunPhase {
    stopped,
    // The two seconds before the engine starts.
    countingDown,
    running,
    // Paused by the user, also during the countdown (which goes on counting meanwhile).
    paused,
    // Stopped by the emergency stop; the next stopped report or start replaces it.
    emergencyStop,
};

// The chart of clicks per second: this many one-second samples, oldest first.
inline constexpr std::size_t kChartSamples = 30;

// A run is under way from an accepted start, countdown and pauses included, until it ends.
constexpr bool isActive(RunPhase phase) {
    return phase == RunPhase::countingDown || phase == RunPhase::running || phase == RunPhase::paused;
}

// "Stopped", "Starting in 2s...", "Running", "Paused", "Emergency Stop".
QString runStatusText(RunPhase phase, int countdownSecondsLeft);

// The live figures of the run on show, changed together by each of the engine's reports.
struct RunStatistics {
    std::int64_t totalClicks = 0;
    // Seconds, pauses excluded.
    double elapsedTime = 0;
    // Clicks within the last second.
    std::int64_t cps = 0;
    // 0 when the run has no maximum.
    std::int64_t remainingClicks = 0;

    bool operator==(const RunStatistics&) const = default;
};

}  // namespace clicktrove
