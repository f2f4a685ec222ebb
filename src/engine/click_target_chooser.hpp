#pragma once

#include "engine/click_config.hpp"
#include "engine/screen_point.hpp"
#include "platform/mouse_input.hpp"
#include "platform/secure_random.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace clicktrove {

// Where one run's clicks go, tick after tick: the fixed point, or the coordinate list in its order (from the
// first, wrapping after the last, or at a drawn index), or wherever the pointer is; with radius jitter a point
// drawn uniformly over the disc around it. At the pointer the jitter centres on an anchor where the user left
// the pointer, which the jittered clicks themselves do not drag along. One per run, so that each run walks its
// list from the first point; used by that run's ticks only, which never run concurrently.
class ClickTargetChooser {
public:
    // The arguments must outlive the chooser.
    ClickTargetChooser(std::shared_ptr<const ClickConfig> config, platform::MouseInput& input,
                       platform::RandomSource& random);

    // Whether next() needs to know where the pointer is now: radius jitter at the cursor. Clicks at the cursor
    // without it go out as button events at the pointer, which need no reading at all.
    bool needsCursor() const;
    // The point of the next click; none: wherever the pointer is. cursor: this tick's reading, when needsCursor().
    std::optional<ScreenPoint> next(std::optional<platform::GlobalPoint> cursor);

private:
    std::optional<platform::GlobalPoint> jitterAnchor(std::optional<platform::GlobalPoint> cursor);

    const std::shared_ptr<const ClickConfig> config_;
    platform::MouseInput& input_;
    platform::RandomSource& random_;
    std::int64_t nextIndex_ = 0;
    std::optional<platform::GlobalPoint> anchor_;
};

}  // namespace clicktrove
