#pragma once

#include <chrono>
#include <optional>

namespace clicktrove {

// Where a run's tick stands: its deadline armed on the timer; taken by the queue (fired) before the tick has
// looked at the run; or past that look, posting and laying the next deadline.
enum class TickPhase { armed, fired, posting };

// The deadlines of a run's ticks on the monotonic clock, laid on a fixed grid: each lies one interval (jitter
// drawn per tick) after the previous one, so neither a tick's own work nor a late wake-up stretches the period. A
// tick more than an interval late starts the grid again from when it fired instead of catching up with a burst
// of clicks; a drag's duration adds to the period (the next tick comes an interval after the drag ended). A pause
// keeps what was left of the wait; the resume waits that long, and never less than a new run's first tick. Plain
// arithmetic: the caller reads the clocks and arms the timer.
class TickGrid {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    using Span = std::chrono::nanoseconds;

    // A run's first tick comes this long after its start, and the first after a resume no sooner: the pointer may
    // still be on the button that started or resumed the run, and the keys of a shortcut may still be down.
    static constexpr std::chrono::milliseconds kFirstTickDelay{300};
    // The monotonic clock stands still while the machine is suspended; a wait for a scheduled start looks at the
    // wall clock at least this often, so a suspend (or a change of the clock) moves the start by no more than this.
    static constexpr std::chrono::seconds kWallClockCheck{1};

    // base + span without running past the end of the clock: an interval of centuries must mean "not in this
    // run's lifetime", not a wrapped deadline that fires at once. A span that is not positive gives base.
    static Deadline after(Deadline base, Span span);

    // interval: the run's interval without jitter.
    explicit TickGrid(Span interval) : interval_(interval) {}

    // The deadline laid last.
    Deadline deadline() const { return deadline_; }
    // The first tick of a run started at now.
    Deadline start(Deadline now);
    // Towards a scheduled start wallLeft ahead on the wall clock, or atLeast from now when that is later, but no
    // further ahead than the next look at the wall clock.
    Deadline towardsStart(Deadline now, Span wallLeft, Span atLeast = Span::zero());
    // After the tick that was due at due and fired at firedAt: drawn (the interval with its jitter) after due, or
    // after firedAt when that was more than an interval late, or after dragEnded for a drag. keepLater: a resume
    // has laid a deadline while the tick worked, and the later of the two holds.
    Deadline next(Deadline due, Deadline firedAt, Span drawn, std::optional<Deadline> dragEnded, bool keepLater);
    // Keeps what is left of the wait at a pause at now. tick: where the current tick stood; drag: it is a drag's,
    // which the pause cuts short, so the next one comes an interval after it.
    void pause(Deadline now, TickPhase tick, bool drag);
    Span leftAtPause() const { return leftAtPause_; }
    // The first tick after a resume at now: what was left at the pause, and no sooner than a first tick.
    Deadline resume(Deadline now);

private:
    Span interval_;
    Deadline deadline_{};
    Span leftAtPause_{0};
};

}  // namespace clicktrove
