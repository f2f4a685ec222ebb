#include "engine/active_run.hpp"

namespace clicktrove {

ActiveRun::ActiveRun(ClickRunId id, std::shared_ptr<const ClickConfig> config,
                     std::shared_ptr<ClickTargetChooser> targets, std::unique_ptr<platform::OneShotTimer> timer,
                     const platform::Clock& clock)
    : id_(id),
      config_(std::move(config)),
      tally_(std::make_shared<RunTally>(id, config_->maxClicks, clock.now())),
      targets_(std::move(targets)),
      timer_(std::move(timer)),
      clock_(clock),
      grid_(std::chrono::nanoseconds(static_cast<std::int64_t>(config_->totalIntervalNanoseconds()))) {
    if (config_->scheduledStartEnabled && config_->scheduledStartTime > clock_.now()) {
        phase_ = ActiveRunPhase::waitingForStart;
        armTowardsStart(TickGrid::Span::zero());
    } else {
        timer_->schedule(grid_.start(clock_.monotonicNow()));
    }
}

void ActiveRun::armTowardsStart(TickGrid::Span atLeast) {
    const auto wallLeft =
        std::chrono::duration_cast<std::chrono::nanoseconds>(config_->scheduledStartTime - clock_.now());
    timer_->schedule(grid_.towardsStart(clock_.monotonicNow(), wallLeft, atLeast));
}

bool ActiveRun::beginTick(Deadline firedAt) {
    if (isPaused()) return false;
    // The queue took a deadline just before a pause, and the resume has laid a new one since: that one is the run's
    // next tick.
    if (firedAt < grid_.deadline() && timer_->isPending()) return false;
    if (phase_ == ActiveRunPhase::waitingForStart) {
        if (clock_.now() < config_->scheduledStartTime) {
            armTowardsStart(TickGrid::Span::zero());
            return false;
        }
        phase_ = ActiveRunPhase::clicking;
    }
    tick_ = TickPhase::posting;
    return true;
}

void ActiveRun::armNextTick(Deadline due, Deadline firedAt, std::optional<Deadline> dragEnded,
                            platform::RandomSource& random) {
    if (isPaused()) return;
    auto interval = static_cast<std::int64_t>(config_->totalIntervalNanoseconds());
    if (config_->randomizeInterval) {
        const double range = config_->effectiveIntervalRandomRangeMs();
        interval = config_->jitteredIntervalNanoseconds(random.uniformReal(-range, range));
    }
    // Armed while this tick still worked: a pause came, and its resume laid a deadline; the later one holds.
    const bool laidByResume = tick_ == TickPhase::armed;
    timer_->schedule(grid_.next(due, firedAt, std::chrono::nanoseconds(interval), dragEnded, laidByResume));
    tick_ = TickPhase::armed;
}

void ActiveRun::pause() {
    resumesTo_ = phase_;
    phase_ = ActiveRunPhase::paused;
    tally_->pause(clock_.now());
    // The ticks after the resume must not be born cut short.
    abort_.request_stop();
    abort_ = std::stop_source();
    // Suspended first, so that the queue cannot take the deadline while it is looked at.
    timer_->suspend();
    const TickPhase tick = tick_ == TickPhase::armed && !timer_->isPending() ? TickPhase::fired : tick_;
    grid_.pause(clock_.monotonicNow(), tick, config_->isDragEnabled);
}

void ActiveRun::resume() {
    phase_ = resumesTo_;
    tally_->resume(clock_.now());
    // Laid before the timer resumes, so that a deadline that passed during the pause is replaced, never fired.
    if (phase_ == ActiveRunPhase::waitingForStart) {
        armTowardsStart(TickGrid::kFirstTickDelay);
    } else {
        timer_->schedule(grid_.resume(clock_.monotonicNow()));
    }
    tick_ = TickPhase::armed;
    timer_->resume();
}

void ActiveRun::end() {
    tally_->end(clock_.now());
    abort_.request_stop();
    if (!timer_) return;
    timer_->cancel();
    if (isPaused()) timer_->resume();
}

}  // namespace clicktrove
