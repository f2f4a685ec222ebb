#include "engine/tick_grid.hpp"

#include <algorithm>

namespace clicktrove {

TickGrid::Deadline TickGrid::after(Deadline base, Span span) {
    if (span.count() <= 0) return base;
    const auto room = Deadline::max() - base;
    return span >= room ? Deadline::max() : base + span;
}

TickGrid::Deadline TickGrid::start(Deadline now) {
    deadline_ = now + kFirstTickDelay;
    return deadline_;
}

TickGrid::Deadline TickGrid::towardsStart(Deadline now, Span wallLeft, Span atLeast) {
    deadline_ = after(now, std::min<Span>(std::max(wallLeft, atLeast), kWallClockCheck));
    return deadline_;
}

TickGrid::Deadline TickGrid::next(Deadline due, Deadline firedAt, Span drawn, std::optional<Deadline> dragEnded,
                                  bool keepLater) {
    // One less than an interval late keeps its place, so the lost time is made up by the next tick.
    Deadline base = firedAt - due > interval_ ? firedAt : due;
    if (dragEnded) base = *dragEnded;
    const Deadline laid = after(base, drawn);
    deadline_ = keepLater ? std::max(laid, deadline_) : laid;
    return deadline_;
}

void TickGrid::pause(Deadline now, TickPhase tick, bool drag) {
    switch (tick) {
        case TickPhase::armed:
            leftAtPause_ = std::max(deadline_ - now, Span::zero());
            break;
        case TickPhase::fired:
            // Its tick, not begun, finds the run paused and clicks nothing.
            leftAtPause_ = Span::zero();
            break;
        case TickPhase::posting:
            // A drag ends here, and the next comes an interval after it; any other tick would have laid the next
            // deadline about an interval after its own.
            leftAtPause_ = drag ? interval_ : std::max(after(deadline_, interval_) - now, Span::zero());
            break;
    }
}

TickGrid::Deadline TickGrid::resume(Deadline now) {
    deadline_ = after(now, std::max<Span>(leftAtPause_, kFirstTickDelay));
    return deadline_;
}

}  // namespace clicktrove
