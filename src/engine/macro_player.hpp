#pragma once

#include "engine/click_record.hpp"
#include "platform/clock.hpp"
#include "platform/main_queue.hpp"
#include "platform/mouse_input.hpp"
#include "platform/work_queue.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace clicktrove {

// Plays a macro back on a serial work queue, the click engine's: a playback has a run's real-time priority and
// strict timers, and the main thread, which may be busy repainting, never stands between a stop and the
// posting. Each record plays at its delay after the start, in the order of the delays (records of equal delay
// in list order), with the events ClickEvents gives its type at its point; a double click or a hold, which
// only a run makes, posts nothing (a hold would have no release), though it still counts as played. The
// playback ends a tail after the last record of the list, not after the latest delay (a record due later never
// plays), at a step whose stopsHere answers true (the corner stop), or by stop().
//
// A stop takes effect at once, from any thread: once stop() has returned nothing more of the playback is
// posted, steps already due included; only a step that was posting when it came finishes first. Each step
// waits until the previous one has reached the input system (the cursor reading behind its events) before it
// posts: a macro of thousands of records at one delay would otherwise run thousands of presses ahead of the
// display server, which it would go on taking after the stop.
class MacroPlayer {
public:
    // The playback ends this long after the last record of the list.
    static constexpr double kTailSeconds = 0.1;
    // Delays beyond this (about 31 years) are taken as this: a deadline stays inside the monotonic clock's range
    // for any number a file may hold.
    static constexpr double kMaxDelaySeconds = 1e9;

    struct Options {
        // Asked on the queue before each step, holding no lock; true ends the playback before that step posts.
        std::function<bool()> stopsHere;
        // On the main queue: how many steps played since the last report (at least one). Steps due together come
        // as one report, so that a dense macro queues one report at a time, not one per step.
        std::function<void(std::int64_t steps)> played;
        // On the main queue, after its last report: the playback ended by itself (its tail, or stopsHere). Never
        // after stop().
        std::function<void()> ended;
    };

    // A record's delay as a wait: none for 0, negative or not-a-number, at most kMaxDelaySeconds.
    static std::chrono::nanoseconds delayOf(double seconds);

    // The arguments must outlive the player, and the queue's thread with them: a step that was under way when the
    // player went may still finish on it (posting nothing).
    MacroPlayer(platform::MouseInput& input, platform::MainQueue& mainQueue, platform::WorkQueue& queue,
                const platform::Clock& clock);
    MacroPlayer(const MacroPlayer&) = delete;
    MacroPlayer& operator=(const MacroPlayer&) = delete;
    // Stops a playback under way; nothing is posted after it returns.
    ~MacroPlayer();

    // Called on the queue before each step, holding no lock (it may stop the playback; the step then posts
    // nothing). The program lets the key watcher hand out the presses that have arrived, so that an Escape
    // already on its way stops the playback before one more press. Taken by the playbacks started after it.
    void setBeforeStep(std::function<void()> hook);
    // Plays a copy of records, ending a playback under way first. An empty list plays nothing.
    void play(std::vector<ClickRecord> records, Options options);
    // Ends the playback under way, if any; nothing is reported. Any thread, but not from inside a posting.
    void stop();
    bool isPlaying() const;

private:
    struct Core;
    struct Playback;
    std::shared_ptr<Core> core_;
};

}  // namespace clicktrove
