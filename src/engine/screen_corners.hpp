#pragma once

#include "platform/mouse_input.hpp"

#include <optional>
#include <span>
#include <vector>

namespace clicktrove {

// The corner stop's test: whether the pointer rests at a corner of a monitor, where a person parks it to stop
// what is clicking. A run tests every monitor (inner corners where two meet count too); a macro's playback passes
// the primary monitor alone.
class ScreenCorners {
public:
    // How near a corner counts as at it, in points.
    static constexpr double kDistance = 3.0;

    // Whether at lies within kDistance of a corner of one of screens.
    static bool near(platform::GlobalPoint at, std::span<const platform::ScreenRect> screens);

    // The same for the monitors as input has them now; a cursor that could not be read is at no corner. Reads the
    // monitors into storage of its own, reused, so that a run asking on every tick allocates nothing.
    bool cursorNear(platform::MouseInput& input, std::optional<platform::GlobalPoint> cursor);

private:
    std::vector<platform::ScreenRect> screens_;
};

}  // namespace clicktrove
