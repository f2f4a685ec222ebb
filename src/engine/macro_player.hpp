#pragma once

#include "engine/click_record.hpp"
#include "engine/click_type.hpp"
#include "engine/tick_grid.hpp"
#include "platform/mouse_input.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace clicktrove {

// One macro playback as the click engine runs it: which step is due when, and what it posts. Each record plays at
// its delay after the start, in the order of the delays (records of equal delay in list order), with the events
// ClickEvents gives its type at its point; a double click or a hold, which only a run makes, posts nothing (a hold
// would have no release), though it still counts as played. The playback ends a tail after the last record of
// the list, not after the latest delay (a record due later never plays).
//
// Plain steps and their progress: the engine wakes at nextDeadline(), posts on its own queue behind its gate, and
// ends the playback on its stop path (ClickEngine::play). Not thread safe; its progress belongs to the
// engine's queue.
class MacroPlayer {
public:
    using Deadline = TickGrid::Deadline;

    // The playback ends this long after the last record of the list.
    static constexpr double kTailSeconds = 0.1;
    // Delays beyond this (about 31 years) are taken as this: a deadline stays inside the monotonic clock's range
    // for any number a file may hold.
    static constexpr double kMaxDelaySeconds = 1e9;

    struct Options {
        // Asked on the engine's queue before each step, holding no lock; true ends the playback before that step
        // posts.
        std::function<bool()> stopsHere;
        // On the main queue: how many steps played since the last report (at least one). Steps due together come
        // as one report, so that a dense macro queues one report at a time, not one per step.
        std::function<void(std::int64_t steps)> played;
        // On the main queue, after its last report: the playback ended by itself (its tail, or stopsHere). Never
        // after a stop.
        std::function<void()> ended;
    };

    struct Step {
        Deadline due;
        ClickType type;
        platform::GlobalPoint point;
    };

    // A record's delay as a wait: none for 0, negative or not-a-number, at most kMaxDelaySeconds.
    static std::chrono::nanoseconds delayOf(double seconds);
    // Whether a step of this type posts anything.
    static bool postsEvents(ClickType type);

    // The steps of records for a playback started at start.
    MacroPlayer(const std::vector<ClickRecord>& records, Options options, Deadline start);

    const Options& options() const { return options_; }
    // The step due next; none once every step has played (the tail is left).
    const Step* nextStep() const { return next_ < steps_.size() ? &steps_[next_] : nullptr; }
    // When the engine next has something to do: the next step, or the end of the tail.
    Deadline nextDeadline() const { return next_ < steps_.size() ? steps_[next_].due : tail_; }
    // The next step has played.
    void advance() { ++next_; }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    Deadline tail_{};
    Options options_;
};

}  // namespace clicktrove
