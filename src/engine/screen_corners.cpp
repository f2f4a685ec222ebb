/*
 * Tests whether a point lies within kDistance of any of the four corners of any screen rectangle,
 * and can first read the current screens into a reused buffer.
 */
#include "engine/screen_corners.hpp"

#include <array>
#include <cmath>

namespace clicktrove {

using platform::GlobalPoint;

bool ScreenCorners::near(GlobalPoint at, std::span<const platform::ScreenRect> screens) {
    for (const auto& s : screens) {
        const std::array corners{GlobalPoint{s.minX(), s.minY()}, GlobalPoint{s.maxX(), s.minY()},
                                 GlobalPoint{s.minX(), s.maxY()}, GlobalPoint{s.maxX(), s.maxY()}};
        for (const auto& c : corners) {
            // The test uses straight-line distance, so a point 2 right and 2 down from a corner
            // (about 2.83 away) counts as at it.
            if (std::hypot(at.x - c.x, at.y - c.y) <= kDistance) return true;
        }
    }
    return false;
}

bool ScreenCorners::cursorNear(platform::MouseInput& input, std::optional<GlobalPoint> cursor) {
    if (!cursor) return false;
    input.readScreens(screens_);
    return near(*cursor, screens_);
}

}  // namespace clicktrove
