#pragma once

#include "engine/click_config.hpp"
#include "engine/click_engine_delegate.hpp"
#include "engine/click_target_chooser.hpp"
#include "engine/click_type.hpp"
#include "engine/run_tally.hpp"
#include "engine/screen_point.hpp"
#include "engine/tick_grid.hpp"
#include "platform/clock.hpp"
#include "platform/one_shot_timer.hpp"
#include "platform/secure_random.hpp"

#include <memory>
#include <optional>
#include <stop_token>

namespace clicktrove {

// Where a run stands: waiting for its scheduled start, clicking, or paused (and then resumed to one of the two).
enum class ActiveRunPhase { waitingForStart, clicking, paused };

// The button a hold run keeps down; point none: held wherever the pointer was, and released there.
struct HeldButton {
    ClickType type = ClickType::holdLeft;
    std::optional<ScreenPoint> point;
};

// One clicking run as one value: its identity, configuration, tally, the button it holds down, where its clicks
// go, its tick grid and the timer that serves it, and where the run and its tick stand. The engine keeps the
// active one under its lock and takes it out whole at a stop; what a tick uses outside the lock (configuration,
// tally, targets) is shared with it, so that a tick that outlives its run finishes with its own. Its transitions
// keep the phases, the grid and the timer in step. Not thread safe.
class ActiveRun {
public:
    using Deadline = TickGrid::Deadline;

    // Arms the timer for the first tick: after the first tick's delay, or towards the scheduled start when it lies
    // ahead. The arguments must outlive the run.
    ActiveRun(ClickRunId id, std::shared_ptr<const ClickConfig> config, std::shared_ptr<ClickTargetChooser> targets,
              std::unique_ptr<platform::OneShotTimer> timer, const platform::Clock& clock);
    ActiveRun(ActiveRun&&) = default;
    ActiveRun& operator=(ActiveRun&&) = delete;
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;

    ClickRunId id() const { return id_; }
    const std::shared_ptr<const ClickConfig>& config() const { return config_; }
    const std::shared_ptr<RunTally>& tally() const { return tally_; }
    const std::shared_ptr<ClickTargetChooser>& targets() const { return targets_; }
    ActiveRunPhase phase() const { return phase_; }
    TickPhase tickPhase() const { return tick_; }
    bool isPaused() const { return phase_ == ActiveRunPhase::paused; }
    // The deadline the tick under way was due at, once begun.
    Deadline deadline() const { return grid_.deadline(); }
    // Requested by the pause or the stop that ends what a tick began: it posts nothing more, and a drag under way
    // wakes from its sleep between steps. Each pause hands the ticks after it a fresh one.
    std::stop_token abortToken() const { return abort_.get_token(); }
    const std::optional<HeldButton>& held() const { return held_; }
    void hold(HeldButton held) { held_ = held; }

    // The timer fired at firedAt: true when that is this run's tick to click, which is then under way. False for a
    // paused run, a deadline the queue took just before a pause whose resume has laid a new one since, and a wait
    // for the scheduled start that goes on (armed again).
    bool beginTick(Deadline firedAt);
    // Arms the tick after the one due at due that fired at firedAt, its interval drawn from random; dragEnded: the
    // tick was a drag's, which ended then. Nothing while paused: the resume arms it.
    void armNextTick(Deadline due, Deadline firedAt, std::optional<Deadline> dragEnded, platform::RandomSource& random);
    // The elapsed time stands still, the tick under way posts nothing more, and what was left of the wait is kept.
    void pause();
    // The first tick after it comes after what was left of the wait at the pause, and never sooner than a new run's
    // first tick; a run paused while it waited for its scheduled start keeps to that start.
    void resume();
    // The run is over: its elapsed time stands still for good, the tick under way posts nothing more, and the timer
    // fires no more (it must be destroyed before the queue is).
    void end();
    // Gives the timer up, for the caller to destroy outside its lock.
    std::unique_ptr<platform::OneShotTimer> takeTimer() { return std::move(timer_); }

private:
    // Arms the timer towards the scheduled start, at least atLeast from now.
    void armTowardsStart(TickGrid::Span atLeast);

    ClickRunId id_;
    std::shared_ptr<const ClickConfig> config_;
    std::shared_ptr<RunTally> tally_;
    std::shared_ptr<ClickTargetChooser> targets_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    const platform::Clock& clock_;
    TickGrid grid_;
    std::stop_source abort_;
    std::optional<HeldButton> held_;
    ActiveRunPhase phase_ = ActiveRunPhase::clicking;
    // What a resume returns to.
    ActiveRunPhase resumesTo_ = ActiveRunPhase::clicking;
    TickPhase tick_ = TickPhase::armed;
};

}  // namespace clicktrove
