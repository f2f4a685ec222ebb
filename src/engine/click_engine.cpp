#include "engine/click_engine.hpp"

#include "engine/click_events.hpp"
#include "platform/serial_queue.hpp"

#include <array>
#include <limits>

namespace clicktrove {

namespace {

using platform::GlobalPoint;
using platform::MouseButton;
using platform::MouseEvent;
using Deadline = platform::OneShotTimer::Deadline;

constexpr int kDragSteps = 10;
// The corner stop answers a person parking the cursor; a reading taken right after the previous tick's
// events, up to this old, serves it as well as a fresh one and spares a 1 ms run a round trip per tick.
constexpr auto kCornerReadingMaxAge = std::chrono::milliseconds(20);

GlobalPoint toGlobal(ScreenPoint p) {
    return {p.x, p.y};
}

std::optional<GlobalPoint> toGlobal(std::optional<ScreenPoint> p) {
    return p ? std::optional(toGlobal(*p)) : std::nullopt;
}

std::chrono::nanoseconds secondsToNanoseconds(double seconds) {
    if (!(seconds > 0)) return std::chrono::nanoseconds(0);
    const double ns = seconds * 1e9;
    if (ns >= 9.2e18) return std::chrono::nanoseconds(INT64_MAX);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

// A run this fast reports at a bounded pace; slower runs report every tick, one sound per click.
bool reportsPaced(const ClickConfig& config) {
    return config.totalIntervalNanoseconds() <
           static_cast<std::uint64_t>(std::chrono::nanoseconds(ClickEngine::kReportPace).count());
}

// A double click counts two; everything else, a drag included, one.
std::int64_t clicksPerTick(const ClickConfig& config) {
    return !config.isDragEnabled && config.clickType == ClickType::doubleClick ? 2 : 1;
}

}  // namespace

ClickEngine::ClickEngine(platform::MouseInput& input, platform::MainQueue& mainQueue)
    : input_(input),
      mainQueue_(mainQueue),
      ownedQueue_(std::make_unique<platform::SerialQueue>(kQueueLabel, platform::SerialQueue::Priority::timeCritical)),
      queue_(*ownedQueue_),
      clock_(platform::SystemClock::instance()),
      random_(platform::SecureRandom::instance()) {}

ClickEngine::ClickEngine(platform::MouseInput& input, platform::MainQueue& mainQueue, platform::WorkQueue& queue,
                         const platform::Clock& clock, platform::RandomSource& random)
    : input_(input), mainQueue_(mainQueue), queue_(queue), clock_(clock), random_(random) {}

ClickEngine::~ClickEngine() {
    // A run still going (a quit during a run) ends here, so that what it holds is let go below; a drag under way
    // must not hold the destructor for its whole duration: cut short, it releases its button.
    std::optional<ActiveRun> ended = takeRun(std::nullopt);
    finishPlayback(takePlayback(std::nullopt));
    // The timers belong to the queue's timer table: both must be gone before the queue is (a run still going when
    // the engine goes left the tick timer to cancel itself in a freed table).
    if (ended) ended->takeTimer().reset();
    pacer_.shutdown();
    // Joins the queue's thread: a tick under way finishes before the members it uses go away.
    ownedQueue_.reset();
    // A tick posting on a queue of the caller's finishes first, so that the release comes after its press.
    { std::lock_guard gate(postGate_); }
    if (ended) release(ended->held());
    // Only now: a tick under way reads the token for its report. Reports already queued on the main thread (which
    // is this one, so none runs meanwhile) find it gone and do nothing.
    lifeToken_.reset();
}

std::weak_ptr<ClickEngineDelegate> ClickEngine::delegate() const {
    std::lock_guard lock(stateLock_);
    return listeners_.delegate;
}

void ClickEngine::setDelegate(std::weak_ptr<ClickEngineDelegate> delegate) {
    std::lock_guard lock(stateLock_);
    listeners_.delegate = std::move(delegate);
}

void ClickEngine::setBeforeClick(std::function<void()> hook) {
    auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(stateLock_);
    listeners_.beforeClick = std::move(shared);
}

bool ClickEngine::isRunning() const {
    std::lock_guard lock(stateLock_);
    return run_.has_value();
}

bool ClickEngine::isPaused() const {
    std::lock_guard lock(stateLock_);
    return run_ && run_->isPaused();
}

std::optional<ClickRunId> ClickEngine::start(const ClickConfig& config) {
    auto copy = std::make_shared<const ClickConfig>(config);
    std::lock_guard lock(stateLock_);
    if (run_) return std::nullopt;
    auto targets = std::make_shared<ClickTargetChooser>(copy, input_, random_);
    // Made and armed while holding the lock, unlike a timer handed out first: a stop arriving in between would
    // otherwise destroy the timer under our feet.
    auto timer = queue_.createTimer([this, life = std::weak_ptr<int>(lifeToken_)] {
        if (life.expired()) return;
        tick();
    });
    // The corner stop reads the pointer on every tick; with its moves reported, a slow run's tick can trust the
    // reading taken behind the previous tick's events instead of asking the server again.
    if (copy->edgeStopEnabled) {
        input_.watchCursorMoves(true);
        watchingMoves_ = true;
    }
    run_.emplace(++lastRun_, std::move(copy), std::move(targets), std::move(timer), clock_);
    return lastRun_;
}

void ClickEngine::stop(bool completed) {
    stopRun(std::nullopt, completed);
}

void ClickEngine::stopRun(std::optional<RunId> run, bool completed) {
    if (auto ended = takeRun(run)) finishStop(std::move(*ended), completed);
}

std::optional<ActiveRun> ClickEngine::takeRun(std::optional<RunId> run) {
    std::lock_guard lock(stateLock_);
    if (!run_ || (run && *run != run_->id())) return std::nullopt;
    std::optional<ActiveRun> ended = std::move(run_);
    run_.reset();
    ended->end();
    if (watchingMoves_) {
        input_.watchCursorMoves(false);
        watchingMoves_ = false;
    }
    return ended;
}

void ClickEngine::finishStop(ActiveRun ended, bool completed) {
    ended.takeTimer().reset();
    // A tick that was posting when the run ended finishes first: a hold's press that was on its way then comes
    // before this release instead of after it, and no click follows the stop.
    { std::lock_guard gate(postGate_); }
    release(ended.held());
    // The stopped report carries the final totals; what the pace still holds back need not go out first.
    pacer_.finishRun(ended.id());
    {
        std::lock_guard lock(stateLock_);
        // Past the gate every click that went out is counted, and none can be counted any more.
        reports_.queueStop(ended.id(), completed, ended.tally()->newest());
    }
    mainQueue_.post([this, life = std::weak_ptr<int>(lifeToken_), run = ended.id()] {
        if (life.expired()) return;
        reports_.deliverStopsThrough(run, delegate().lock().get());
    });
}

void ClickEngine::deliverStoppedReports() {
    reports_.deliverStopsThrough(std::numeric_limits<RunId>::max(), delegate().lock().get());
}

void ClickEngine::pause() {
    std::optional<HeldButton> held;
    {
        std::lock_guard lock(stateLock_);
        if (!run_ || run_->isPaused()) return;
        // A tick under way posts nothing more, and a drag under way wakes and lets its button go where the
        // pointer is.
        run_->pause();
        held = run_->held();
    }
    // A posting on its way goes out first (a hold's press, a drag's step), so that the release below follows
    // it and nothing of the run follows the pause.
    { std::lock_guard gate(postGate_); }
    release(held);
}

// The next click comes after what was left of the wait when the run was paused, and never sooner than a new
// run's first click: the pointer may still be on the button that resumed (now Pause), in the tray's menu or on
// the floating panel, and the keys of the resume shortcut may still be down. A held button goes down again with
// that click, for the same reasons. The grid is laid afresh from it.
void ClickEngine::resume() {
    std::lock_guard lock(stateLock_);
    if (!run_ || !run_->isPaused()) return;
    run_->resume();
}

void ClickEngine::emergencyStop() {
    // First, so that the releases below are the last events of either.
    finishPlayback(takePlayback(std::nullopt));
    std::optional<ActiveRun> ended = takeRun(std::nullopt);
    // The run has ended first, so the releases below are the last events: a tick that was posting has
    // finished (the gate), and no later tick posts.
    { std::lock_guard gate(postGate_); }
    input_.post(ClickEvents::releaseAll().events());
    if (ended) finishStop(std::move(*ended), false);
}

bool ClickEngine::isPlaying() const {
    std::lock_guard lock(stateLock_);
    return playback_.has_value();
}

void ClickEngine::play(const std::vector<ClickRecord>& records, MacroPlayer::Options options) {
    auto player =
        records.empty() ? nullptr : std::make_shared<MacroPlayer>(records, std::move(options), clock_.monotonicNow());
    std::optional<Playback> replaced;
    {
        std::lock_guard lock(stateLock_);
        replaced = std::move(playback_);
        playback_.reset();
        if (replaced) replaced->timer->cancel();
        if (player) {
            const std::uint64_t id = ++lastPlayback_;
            // Made and armed while holding the lock: a stop in between finds the timer to cancel.
            auto timer = queue_.createTimer([this, life = std::weak_ptr<int>(lifeToken_), id] {
                if (life.expired()) return;
                playStep(id);
            });
            timer->schedule(player->nextDeadline());
            playback_.emplace(Playback{id, std::move(player), std::move(timer)});
        }
    }
    finishPlayback(std::move(replaced));
}

void ClickEngine::stopPlayback() {
    finishPlayback(takePlayback(std::nullopt));
}

std::optional<ClickEngine::Playback> ClickEngine::takePlayback(std::optional<std::uint64_t> playback) {
    std::lock_guard lock(stateLock_);
    if (!playback_ || (playback && *playback != playback_->id)) return std::nullopt;
    std::optional<Playback> ended = std::move(playback_);
    playback_.reset();
    ended->timer->cancel();
    return ended;
}

void ClickEngine::finishPlayback(std::optional<Playback> ended) {
    if (!ended) return;
    ended->timer.reset();
    // A step posting now finishes first; every later one finds the playback gone.
    { std::lock_guard gate(postGate_); }
}

void ClickEngine::armPlayback(std::uint64_t playback, Deadline due) {
    std::lock_guard lock(stateLock_);
    if (playback_ && playback_->id == playback) playback_->timer->schedule(due);
}

void ClickEngine::playbackEnded(std::uint64_t playback, const MacroPlayer& player) {
    auto ended = takePlayback(playback);
    if (!ended) return;
    finishPlayback(std::move(ended));
    if (!player.options().ended) return;
    mainQueue_.post([life = std::weak_ptr<int>(lifeToken_), told = player.options().ended] {
        if (!life.expired()) told();
    });
}

void ClickEngine::playStep(std::uint64_t playback) {
    std::shared_ptr<MacroPlayer> player;
    std::shared_ptr<PlayedSteps> played;
    std::shared_ptr<const std::function<void()>> beforeClick;
    {
        std::lock_guard lock(stateLock_);
        if (!playback_ || playback_->id != playback) return;
        player = playback_->player;
        played = playback_->played;
        beforeClick = listeners_.beforeClick;
    }
    const Deadline now = clock_.monotonicNow();
    const MacroPlayer::Step* step = player->nextStep();
    if (now < player->nextDeadline()) {
        armPlayback(playback, player->nextDeadline());
        return;
    }
    if (!step) {
        playbackEnded(playback, *player);
        return;
    }
    // A stop it sets off makes the posting below refuse.
    if (beforeClick) (*beforeClick)();
    // The reading that rode behind the previous step's events: once it is here, so are they, and at most this
    // step is ever on its way to the server.
    (void)input_.recentCursorPosition(std::chrono::nanoseconds::max());
    const auto& stopsHere = player->options().stopsHere;
    if (stopsHere && stopsHere()) {
        playbackEnded(playback, *player);
        return;
    }
    {
        std::lock_guard gate(postGate_);
        {
            std::lock_guard lock(stateLock_);
            if (!playback_ || playback_->id != playback) return;
        }
        if (MacroPlayer::postsEvents(step->type)) input_.post(ClickEvents::of(step->type, step->point).events());
    }
    reportPlayed(played, player->options().played);
    player->advance();
    armPlayback(playback, player->nextDeadline());
}

void ClickEngine::reportPlayed(const std::shared_ptr<PlayedSteps>& played,
                               const std::function<void(std::int64_t)>& told) {
    played->unreported.fetch_add(1);
    if (!told || played->reportQueued.exchange(true)) return;
    mainQueue_.post([life = std::weak_ptr<int>(lifeToken_), played, told] {
        if (life.expired()) return;
        // Cleared before the count is taken: a step counted after the take queues a report of its own.
        played->reportQueued.store(false);
        const std::int64_t steps = played->unreported.exchange(0);
        if (steps > 0) told(steps);
    });
}

void ClickEngine::tick() {
    auto tick = beginTick(clock_.monotonicNow());
    if (!tick) return;
    // Clicks at the cursor go out as button events at the pointer, which need no reading at all; the corner
    // test then takes the reading that rode behind the previous tick's events. Only radius jitter at the
    // cursor needs to know where the pointer is now, once per tick, and the corner test shares that reading.
    tick->cursorRead = tick->targets->needsCursor();
    if (tick->cursorRead) tick->cursor = input_.cursorPosition();
    if (stopsBeforeClicking(*tick)) return;
    // A stop it sets off makes the posting refuse.
    if (tick->beforeClick) (*tick->beforeClick)();
    // The run ended or was paused before anything went out: nothing to count or report.
    if (!postTick(*tick)) return;
    finishTick(*tick);
}

std::optional<ClickEngine::Tick> ClickEngine::beginTick(Deadline firedAt) {
    std::lock_guard lock(stateLock_);
    if (!run_ || !run_->beginTick(firedAt)) return std::nullopt;
    Tick tick;
    tick.config = run_->config();
    tick.tally = run_->tally();
    tick.targets = run_->targets();
    tick.beforeClick = listeners_.beforeClick;
    tick.run = run_->id();
    tick.totalBefore = run_->tally()->total();
    tick.abort = run_->abortToken();
    tick.due = run_->deadline();
    tick.firedAt = firedAt;
    return tick;
}

bool ClickEngine::stopsBeforeClicking(const Tick& tick) {
    const auto& config = *tick.config;
    if (config.edgeStopEnabled &&
        corners_.cursorNear(input_,
                            tick.cursorRead ? tick.cursor : input_.recentCursorPosition(kCornerReadingMaxAge))) {
        stopRun(tick.run, false);
        return true;
    }
    if (config.scheduledStopEnabled && clock_.now() >= config.scheduledStopTime) {
        stopRun(tick.run, true);
        return true;
    }
    // A maximum that a whole tick would overshoot (the second half of a double click) ends the run as
    // reached.
    if (config.maxClicks >= 1 && tick.totalBefore + clicksPerTick(config) > config.maxClicks) {
        stopRun(tick.run, true);
        return true;
    }
    return false;
}

bool ClickEngine::postTick(const Tick& tick) {
    // A drag has its own end points: no target to work out, so no cursor reading either.
    if (tick.config->isDragEnabled) return performDrag(tick);
    return postClick(tick, tick.targets->next(tick.cursor));
}

void ClickEngine::finishTick(const Tick& tick) {
    const auto& config = *tick.config;
    std::optional<ClickProgress> progress;
    bool reachedMax = false;
    {
        std::lock_guard lock(stateLock_);
        // A stop while this tick posted: its stopped report carries the totals.
        if (!run_ || run_->id() != tick.run) return;
        progress = tick.tally->newest();
        reachedMax = config.maxClicks >= 1 && tick.tally->total() + clicksPerTick(config) > config.maxClicks;
        // A drag's duration adds to the period: the next one comes an interval after it ended, not at once.
        const auto dragEnded = config.isDragEnabled ? std::optional(clock_.monotonicNow()) : std::nullopt;
        if (!reachedMax) run_->armNextTick(tick.due, tick.firedAt, dragEnded, random_);
    }
    if (progress) {
        if (reportsPaced(config)) {
            pacer_.offer(*progress);
        } else {
            mainQueue_.post([this, life = std::weak_ptr<int>(lifeToken_), p = *progress] {
                if (life.expired()) return;
                reports_.deliverProgress(p, delegate().lock().get());
            });
        }
    }
    // The run completes with the click that reached its maximum, not one interval later.
    if (reachedMax) stopRun(tick.run, true);
}

bool ClickEngine::mayPostLocked(const Tick& tick) const {
    // A tick left over from a run that was stopped must not post into the next run, nor a tick that a pause came
    // to (whose drag ends there) even once the run has been resumed.
    return run_ && run_->id() == tick.run && !run_->isPaused() && !tick.abort.stop_requested();
}

void ClickEngine::countPosted(const Tick& tick, std::int64_t clicks, bool lasting) {
    if (clicks == 0) return;
    std::lock_guard lock(stateLock_);
    tick.tally->count(clicks, clock_.now(), lasting);
}

bool ClickEngine::postForRun(const Tick& tick, std::span<const MouseEvent> events, std::int64_t clicks, bool lasting) {
    std::lock_guard gate(postGate_);
    {
        std::lock_guard lock(stateLock_);
        if (!mayPostLocked(tick)) return false;
    }
    // Events that could not go out (the connection to the display broke) are no clicks: the run's totals stay
    // those the system received.
    if (input_.post(events)) countPosted(tick, clicks, lasting);
    return true;
}

bool ClickEngine::postClick(const Tick& tick, std::optional<ScreenPoint> target) {
    const ClickType type = tick.config->clickType;
    const auto click = ClickEvents::of(type, toGlobal(target));
    if (!ClickEvents::heldButton(type)) return postForRun(tick, click.events(), clicksPerTick(*tick.config));
    std::lock_guard gate(postGate_);
    {
        std::lock_guard lock(stateLock_);
        // A hold of a stopped run planted in the next one would be released by a pause or stop of a run that never
        // pressed it; and a paused run keeps its button up until the resume presses it again.
        if (!mayPostLocked(tick)) return false;
        run_->hold({type, target});
    }
    if (input_.post(click.events())) countPosted(tick, clicksPerTick(*tick.config), false);
    return true;
}

void ClickEngine::release(const std::optional<HeldButton>& held) {
    if (held) input_.post(ClickEvents::release(held->type, toGlobal(held->point)).events());
}

bool ClickEngine::performDrag(const Tick& tick) {
    const ScreenPoint from = tick.config->dragStartPoint;
    const ScreenPoint to = tick.config->dragEndPoint;
    // The drag's one click, counted with its press: a drag cut short counts too.
    if (!postForRun(tick, std::array{MouseEvent::down(MouseButton::left, toGlobal(from))}, 1, true)) return false;
    const auto step = secondsToNanoseconds(tick.config->dragDuration / kDragSteps);
    for (int i = 1; i <= kDragSteps; ++i) {
        const double f = static_cast<double>(i) / kDragSteps;
        const GlobalPoint at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        if (!postForRun(tick, std::array{MouseEvent::drag(MouseButton::left, at)}, 0)) break;
        queue_.sleepFor(step, tick.abort);
        if (i == kDragSteps) {
            releaseDrag(tick, toGlobal(to));
            return true;
        }
        if (tick.abort.stop_requested()) break;
    }
    // Cut short by a stop or a pause: the button comes up where the pointer is now.
    const auto cursor = input_.cursorPosition();
    releaseDrag(tick, cursor ? *cursor : toGlobal(from));
    return true;
}

void ClickEngine::releaseDrag(const Tick& tick, GlobalPoint at) {
    input_.buttonUp(MouseButton::left, at);
    std::lock_guard lock(stateLock_);
    tick.tally->endLasting(clock_.now());
}

}  // namespace clicktrove
