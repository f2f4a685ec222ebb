/*
 * Maps a run phase to the adaptive colour its status is drawn in; the stopped phase and the
 * countdown leave the switch and share the secondary text colour.
 */
#include "ui/dashboard/run_status_color.hpp"

#include "ui/design/theme_colors.hpp"

namespace clicktrove {

AdaptiveColor runStatusColor(RunPhase phase) {
    switch (phase) {
        case RunPhase::running:
            return ThemeColors::green();
        case RunPhase::paused:
            return ThemeColors::amber();
        case RunPhase::emergencyStop:
            return ThemeColors::red();
        case RunPhase::stopped:
        case RunPhase::countingDown:
            break;
    }
    // Also reached by any phase value the switch has no case for.
    return ThemeColors::vaqTextSecondary();
}

}  // namespace clicktrove
