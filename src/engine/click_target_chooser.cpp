#include "engine/click_target_chooser.hpp"

#include <cmath>
#include <numbers>

namespace clicktrove {

using platform::GlobalPoint;

namespace {

bool hasRadiusJitter(const ClickConfig& config) {
    // A radius that is not a positive finite number leaves the point alone (an infinite one would give
    // coordinates no input system can take).
    return config.randomizeRadius && config.randomRadius > 0 && std::isfinite(config.randomRadius);
}

}  // namespace

ClickTargetChooser::ClickTargetChooser(std::shared_ptr<const ClickConfig> config, platform::MouseInput& input,
                                       platform::RandomSource& random)
    : config_(std::move(config)), input_(input), random_(random) {}

bool ClickTargetChooser::needsCursor() const {
    // A drag has its own end points.
    return config_->positionMode == ClickPositionMode::current && !config_->isDragEnabled && hasRadiusJitter(*config_);
}

std::optional<ScreenPoint> ClickTargetChooser::next(std::optional<GlobalPoint> cursor) {
    const ClickConfig& config = *config_;
    ScreenPoint point;
    if (config.positionMode == ClickPositionMode::fixed) {
        const auto& points = config.fixedCoordinates;
        if (!points.empty()) {
            const auto count = static_cast<std::int64_t>(points.size());
            std::int64_t index = 0;
            if (config.coordinatesOrder == CoordinatesOrder::random) {
                index = random_.uniformInt(0, count - 1);
            } else {
                index = nextIndex_ % count;
                ++nextIndex_;
            }
            point = points[static_cast<std::size_t>(index)];
        }
    } else {
        if (!hasRadiusJitter(config)) return std::nullopt;
        const auto anchor = jitterAnchor(cursor);
        // Nowhere to centre on: click where the pointer is, unmoved.
        if (!anchor) return std::nullopt;
        point = {anchor->x, anchor->y};
    }

    if (hasRadiusJitter(config)) {
        const double distance = config.randomRadius * std::sqrt(random_.uniformReal(0.0, 1.0));
        const double angle = random_.uniformReal(0.0, 2.0 * std::numbers::pi);
        point.x += std::cos(angle) * distance;
        point.y += std::sin(angle) * distance;
    }
    return point;
}

std::optional<GlobalPoint> ClickTargetChooser::jitterAnchor(std::optional<GlobalPoint> cursor) {
    if (!cursor) return anchor_;
    if (!anchor_) {
        anchor_ = cursor;
        return anchor_;
    }
    // Each jittered click leaves the pointer at its own offset; centring the next one there would let the
    // clicks wander off in a random walk. The anchor moves only when the pointer is not where the last click
    // left it: the user moved it. The reading behind that click's events says where it was left, clamped
    // and rounded by the server as the pointer itself was.
    const auto leftAt = input_.recentCursorPosition(std::chrono::nanoseconds::max());
    if (!leftAt || *leftAt != *cursor) anchor_ = cursor;
    return anchor_;
}

}  // namespace clicktrove
