#pragma once

#include "engine/active_run.hpp"
#include "engine/click_config.hpp"
#include "engine/click_engine_delegate.hpp"
#include "engine/click_type.hpp"
#include "engine/macro_player.hpp"
#include "engine/progress_pacer.hpp"
#include "engine/run_report_delivery.hpp"
#include "engine/run_tally.hpp"
#include "engine/screen_corners.hpp"
#include "engine/screen_point.hpp"
#include "platform/clock.hpp"
#include "platform/main_queue.hpp"
#include "platform/mouse_input.hpp"
#include "platform/one_shot_timer.hpp"
#include "platform/secure_random.hpp"
#include "platform/work_queue.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace clicktrove {

// Executes one clicking run at a time on a serial queue of its own, driven by a strict one-shot timer that
// is re-armed after every tick on a fixed grid: each deadline lies one interval (jitter drawn per tick) after
// the previous one, so neither a tick's own work nor a late wake-up stretches the period; only a drag's
// duration adds to it (the next tick comes an interval after the drag ended). Each tick tests the stop
// conditions, posts one click, hold, scroll or drag through the input layer, counts and reports to the
// delegate on the main queue. A pause lets go of what the run holds at once: a held button, and a drag under
// way, whose button comes up where the pointer is. After a resume the next tick comes after what was left of
// the wait at the pause (an interval after a drag the pause cut short), and never sooner than a new run's
// first tick (300 ms); the grid starts again from it.
//
// Reports: a run whose configured interval is at least kReportPace reports every tick that clicked. A faster
// run still counts every click, but its reports reach the main queue at most once per kReportPace, each
// carrying the newest totals (ProgressPacer): a 1 ms run would otherwise queue a thousand reports a second
// for the main thread to work through. Either way a run's last totals arrive no later than its stopped
// report, just ahead of it, and nothing of a run arrives after it. A click is counted as it goes out, so the
// stopped report has every click of the run, those the pace held back included.
//
// Public operations may be called from any thread (the program calls them from the main thread, and the
// emergency stop and the stop shortcut also from the thread that watches the keyboard). Once stop() or
// emergencyStop() has returned, no tick of that run posts anything more, nor once pause() has returned until
// the resume (but a drag's release, where the pointer is). The engine must be destroyed on the
// main thread; destroying it ends a run still going without reporting it and lets go of the button that run
// holds (a hold's, or a drag's under way), and no tick or report runs after the destructor returns.
//
// A macro playback runs on the same machinery (play()): the queue and its priority, the gate that orders
// postings against a stop, the before-click hook, the main-queue reports and the stop path, so that the
// emergency stop ends whatever runs, a clicking run and a playback alike. Each step waits until the previous one
// has reached the input system (the cursor reading behind its events) before it posts: a macro of thousands of
// records at one delay would otherwise run thousands of presses ahead of the display server, which it would go
// on taking after the stop.
class ClickEngine {
public:
    static constexpr const char* kQueueLabel = "com.vaq.autoclicker.engine";
    // The shortest spacing of a fast run's reports, and the configured interval below which a run is fast.
    // 20 updates a second is as fast as a person reads a counter.
    static constexpr std::chrono::milliseconds kReportPace{50};

    // The program's engine: its own serial queue at a raised priority, the system clocks and the secure
    // random source.
    ClickEngine(platform::MouseInput& input, platform::MainQueue& mainQueue);
    // Everything injected. The queue, like every other argument, must outlive the engine.
    ClickEngine(platform::MouseInput& input, platform::MainQueue& mainQueue, platform::WorkQueue& queue,
                const platform::Clock& clock, platform::RandomSource& random);
    ClickEngine(const ClickEngine&) = delete;
    ClickEngine& operator=(const ClickEngine&) = delete;
    ~ClickEngine();

    std::weak_ptr<ClickEngineDelegate> delegate() const;
    void setDelegate(std::weak_ptr<ClickEngineDelegate> delegate);
    // Called on the engine's queue before each tick's events go out, and before each step of a macro, holding
    // none of the engine's locks (it may stop the run or the playback; the tick or step then posts nothing). The
    // program lets the key watcher hand out the presses that have arrived, so that an Escape already on its way stops
    // the run before one more click.
    void setBeforeClick(std::function<void()> hook);

    // Begins a run with a copy of config and returns the run's identity, which its reports carry; ignored
    // (none) while a run is active, paused included.
    std::optional<ClickRunId> start(const ClickConfig& config);
    // Ends the active run, cuts a drag under way short (its button is released at once), releases a held
    // button and reports; ignored without an active run. A click on its way out goes first.
    void stop(bool completed);
    // Lets a held button go and cuts a drag under way short (its button comes up where the pointer is, and it
    // counts as one click, as at a stop); nothing is reported. A click on its way out goes first.
    void pause();
    // The held button goes down again with the next tick, not at once.
    void resume();
    // Ends a macro playback under way, releases every button at the cursor and stops the run with completed
    // false; also without an active run.
    void emergencyStop();

    // Plays a macro (a copy of records) on the engine's queue, ending a playback under way first; an empty list
    // plays nothing. It goes beside a clicking run, which it leaves alone. The playback ends a tail after its last
    // record, at a step whose stopsHere answers true (the corner stop), or by stopPlayback() or emergencyStop().
    void play(const std::vector<ClickRecord>& records, MacroPlayer::Options options);
    // Ends the playback under way, if any; nothing is reported. Once it has returned nothing more of the playback
    // is posted, steps already due included; only a step that was posting when it came finishes first. Any
    // thread, but not from inside a posting.
    void stopPlayback();
    bool isPlaying() const;

    bool isRunning() const;
    bool isPaused() const;
    // Main thread: delivers at once the stopped reports of the runs that have stopped, each with its final totals
    // ahead of it, which otherwise come on a later turn of the main queue (a quitting program has none). The
    // reports still queued then deliver nothing.
    void deliverStoppedReports();

private:
    using RunId = ClickRunId;
    using Deadline = platform::OneShotTimer::Deadline;

    // What a tick took from its run at its first look: what it uses outside the lock is its own run's, for a stop,
    // and a start after it, may come while it posts.
    struct Tick {
        std::shared_ptr<const ClickConfig> config;
        std::shared_ptr<RunTally> tally;
        std::shared_ptr<ClickTargetChooser> targets;
        std::shared_ptr<const std::function<void()>> beforeClick;
        RunId run = 0;
        std::int64_t totalBefore = 0;
        // Requested by a stop or a pause since the tick began: it posts nothing more.
        std::stop_token abort;
        Deadline due{};
        Deadline firedAt{};
        // Where the pointer is, read for this tick when its target needs to know.
        bool cursorRead = false;
        std::optional<platform::GlobalPoint> cursor;
    };
    // What the program hooks into the engine; read and set under the state lock.
    struct Listeners {
        std::weak_ptr<ClickEngineDelegate> delegate;
        std::shared_ptr<const std::function<void()>> beforeClick;
    };

    // Steps played and not yet reported, and whether a report is on its way to the main queue; shared with the
    // reports, which must not keep the playback (and its timer) alive.
    struct PlayedSteps {
        std::atomic<std::int64_t> unreported{0};
        std::atomic<bool> reportQueued{false};
    };
    // The macro playback under way: its steps (whose progress is the queue's alone), the timer that serves them
    // and the steps not yet reported.
    struct Playback {
        std::uint64_t id = 0;
        std::shared_ptr<MacroPlayer> player;
        std::unique_ptr<platform::OneShotTimer> timer;
        std::shared_ptr<PlayedSteps> played = std::make_shared<PlayedSteps>();
    };

    void tick();
    void playStep(std::uint64_t playback);
    // Arms the playback's timer for its next step, if it is still the current one.
    void armPlayback(std::uint64_t playback, Deadline due);
    // Takes the playback out, ended, in one step; with an id only when that playback is still the current one.
    std::optional<Playback> takePlayback(std::optional<std::uint64_t> playback);
    // Ends a playback taken out: its timer goes, and a step posting meanwhile finishes first.
    void finishPlayback(std::optional<Playback> ended);
    void reportPlayed(const std::shared_ptr<PlayedSteps>& played, const std::function<void(std::int64_t)>& told);
    // The playback ended by itself: taken out and told, unless a stop came first.
    void playbackEnded(std::uint64_t playback, const MacroPlayer& player);
    std::optional<Tick> beginTick(Deadline firedAt);
    // Ends the run when a stop condition holds before the tick clicks; true then.
    bool stopsBeforeClicking(const Tick& tick);
    // False when nothing was posted.
    bool postTick(const Tick& tick);
    // Lays the next deadline and reports.
    void finishTick(const Tick& tick);
    // Ends the run; with a run id only when that run is still the current one.
    void stopRun(std::optional<RunId> run, bool completed);
    // Takes the run out, ended, in one step; with a run id only when that run is still the current one.
    std::optional<ActiveRun> takeRun(std::optional<RunId> run);
    void finishStop(ActiveRun ended, bool completed);
    // Posts one tick's events unless the run has ended or been paused since the tick began, and counts them
    // into its run's tally before the gate opens. False when nothing was posted.
    bool postClick(const Tick& tick, std::optional<ScreenPoint> point);
    bool postForRun(const Tick& tick, std::span<const platform::MouseEvent> events, std::int64_t clicks,
                    bool lasting = false);
    // Whether the tick may post. The lock must be held.
    bool mayPostLocked(const Tick& tick) const;
    void countPosted(const Tick& tick, std::int64_t clicks, bool lasting);
    void release(const std::optional<HeldButton>& held);
    // Blocks the queue for about the drag's duration; a stop or a pause cuts it short within one step. False
    // when the run ended or was paused before the button went down.
    bool performDrag(const Tick& tick);
    void releaseDrag(const Tick& tick, platform::GlobalPoint at);

    platform::MouseInput& input_;
    platform::MainQueue& mainQueue_;
    std::unique_ptr<platform::WorkQueue> ownedQueue_;
    platform::WorkQueue& queue_;
    const platform::Clock& clock_;
    platform::RandomSource& random_;
    // Reports posted to the main queue hold this weakly and do nothing once the engine is gone.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);

    // Two locks, because a posting may wait on the display server: the state lock is never held while posting, so
    // that the run's state stays readable then (isRunning(), the reports' delegate, a hook inside the posting),
    // and the gate only orders postings against the controls' releases. The gate is held by a tick from its last
    // look at the run's state to the end of its posting and its count, and taken by every stop once it has ended
    // the run and every pause once it has paused it: a stop or a pause thus waits for a click already on its way
    // (a few microseconds), no click can follow its releases, and a stop finds every click that went out counted.
    // Taken before stateLock_, never while holding it; and so no stop or pause may be made from inside a posting
    // on the thread that posts.
    std::mutex postGate_;
    mutable std::mutex stateLock_;
    // The active run, paused included; none between runs.
    std::optional<ActiveRun> run_;
    RunId lastRun_ = 0;
    // The macro playback under way, if any, beside the run.
    std::optional<Playback> playback_;
    std::uint64_t lastPlayback_ = 0;
    // Whether the active run asked the input to watch the pointer's moves (its corner stop is on).
    bool watchingMoves_ = false;
    Listeners listeners_;

    ProgressPacer pacer_{mainQueue_, queue_, clock_, kReportPace,
                         [this](const ClickProgress& p) { reports_.deliverProgress(p, delegate().lock().get()); }};
    // A tick that reported after the stop had taken the totals may have left them waiting for the pace.
    RunReportDelivery reports_{[this](RunId run) { pacer_.finishRun(run); }};
    // Used by ticks only, which never run concurrently.
    ScreenCorners corners_;
};

}  // namespace clicktrove
