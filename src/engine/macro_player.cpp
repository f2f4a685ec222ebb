#include "engine/macro_player.hpp"

#include "engine/click_events.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stop_token>

namespace clicktrove {

namespace {

using Deadline = platform::OneShotTimer::Deadline;

Deadline deadlineAfter(Deadline start, std::chrono::nanoseconds span) {
    const auto room = Deadline::max() - start;
    return span >= room ? Deadline::max() : start + span;
}

// A double click or a hold in a macro comes from a file, never from a recording: it plays nothing.
bool postsEvents(ClickType type) {
    return type != ClickType::doubleClick && !ClickEvents::heldButton(type);
}

}  // namespace

struct MacroPlayer::Playback {
    struct Step {
        Deadline due;
        ClickType type;
        platform::GlobalPoint point;
    };
    // Steps played and not yet reported, and whether a report is on its way to the main queue; shared with the
    // reports, which must not keep the playback (and its timer) alive.
    struct Tally {
        std::atomic<std::int64_t> unreported{0};
        std::atomic<bool> reportQueued{false};
    };

    // Fixed at the start; the steps' progress is the queue's alone.
    std::vector<Step> steps;
    std::size_t next = 0;
    Deadline tail{};
    Options options;
    std::shared_ptr<const std::function<void()>> beforeStep;
    std::unique_ptr<platform::OneShotTimer> timer;
    // Requested by the stop, before it waits at the gate: a step that has not begun posting posts nothing.
    std::stop_source abort;
    std::shared_ptr<Tally> tally = std::make_shared<Tally>();
};

struct MacroPlayer::Core {
    Core(platform::MouseInput& input, platform::MainQueue& mainQueue, platform::WorkQueue& queue,
         const platform::Clock& clock)
        : input(input), mainQueue(mainQueue), queue(queue), clock(clock) {}

    void step(const std::shared_ptr<Playback>& playback);
    // Takes the playback out if it is still the current one; true then.
    bool takeOut(const std::shared_ptr<Playback>& playback);
    void reportPlayed(const std::shared_ptr<Playback>& playback);

    platform::MouseInput& input;
    platform::MainQueue& mainQueue;
    platform::WorkQueue& queue;
    const platform::Clock& clock;
    // Held by a step from its last look at the abort to the end of its posting, and taken by every stop once it
    // has requested the abort: the stop thus waits for a press already on its way, and none follows it. Never
    // held while waiting for the display server, so a stop waits at most for one posting.
    std::mutex gate;
    mutable std::mutex stateLock;
    std::shared_ptr<Playback> current;
    std::shared_ptr<const std::function<void()>> beforeStep;
};

std::chrono::nanoseconds MacroPlayer::delayOf(double seconds) {
    // `!(seconds > 0)` also catches NaN, which no comparison would.
    if (!(seconds > 0)) return std::chrono::nanoseconds(0);
    const double capped = std::min(seconds, kMaxDelaySeconds);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(capped * 1e9));
}

MacroPlayer::MacroPlayer(platform::MouseInput& input, platform::MainQueue& mainQueue, platform::WorkQueue& queue,
                         const platform::Clock& clock)
    : core_(std::make_shared<Core>(input, mainQueue, queue, clock)) {}

MacroPlayer::~MacroPlayer() {
    stop();
}

void MacroPlayer::setBeforeStep(std::function<void()> hook) {
    auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(core_->stateLock);
    core_->beforeStep = std::move(shared);
}

bool MacroPlayer::isPlaying() const {
    std::lock_guard lock(core_->stateLock);
    return core_->current != nullptr;
}

void MacroPlayer::play(std::vector<ClickRecord> records, Options options) {
    stop();
    if (records.empty()) return;
    auto playback = std::make_shared<Playback>();
    const Deadline start = core_->clock.monotonicNow();
    // The tail follows the last record of the list, in seconds as the file has them: a negative last delay ends
    // the playback at once, after the records due at once.
    playback->tail = deadlineAfter(start, delayOf(records.back().delaySinceStart + kTailSeconds));
    playback->steps.reserve(records.size());
    for (const ClickRecord& r : records) {
        const Deadline due = deadlineAfter(start, delayOf(r.delaySinceStart));
        // Due after the tail: it would never play.
        if (due > playback->tail) continue;
        playback->steps.push_back({due, r.clickType, {r.point.x, r.point.y}});
    }
    std::stable_sort(playback->steps.begin(), playback->steps.end(),
                     [](const Playback::Step& a, const Playback::Step& b) { return a.due < b.due; });
    playback->options = std::move(options);
    playback->timer = core_->queue.createTimer(
        [weakCore = std::weak_ptr<Core>(core_), weakPlayback = std::weak_ptr<Playback>(playback)] {
            const auto core = weakCore.lock();
            const auto current = weakPlayback.lock();
            if (core && current) core->step(current);
        });
    const Deadline first = playback->steps.empty() ? playback->tail : playback->steps.front().due;
    std::lock_guard lock(core_->stateLock);
    playback->beforeStep = core_->beforeStep;
    core_->current = playback;
    // Armed while holding the lock: a stop in between finds the timer to cancel.
    playback->timer->schedule(first);
}

void MacroPlayer::stop() {
    std::shared_ptr<Playback> ended;
    {
        std::lock_guard lock(core_->stateLock);
        ended = std::move(core_->current);
        core_->current.reset();
        if (!ended) return;
        ended->abort.request_stop();
        ended->timer->cancel();
    }
    // A step posting now finishes first; every later one finds the abort.
    { std::lock_guard gate(core_->gate); }
}

bool MacroPlayer::Core::takeOut(const std::shared_ptr<Playback>& playback) {
    std::lock_guard lock(stateLock);
    if (current != playback) return false;
    current.reset();
    playback->abort.request_stop();
    playback->timer->cancel();
    return true;
}

void MacroPlayer::Core::step(const std::shared_ptr<Playback>& playback) {
    if (playback->abort.stop_requested()) return;
    const Deadline now = clock.monotonicNow();
    if (playback->next == playback->steps.size()) {
        if (now < playback->tail) {
            playback->timer->schedule(playback->tail);
            return;
        }
        if (takeOut(playback) && playback->options.ended) mainQueue.post(playback->options.ended);
        return;
    }
    const Playback::Step& step = playback->steps[playback->next];
    if (now < step.due) {
        playback->timer->schedule(step.due);
        return;
    }
    // A stop it sets off makes the posting below refuse.
    if (playback->beforeStep) (*playback->beforeStep)();
    // The reading that rode behind the previous step's events: once it is here, so are they, and at most this
    // step is ever on its way to the server.
    (void)input.recentCursorPosition(std::chrono::nanoseconds::max());
    if (playback->options.stopsHere && playback->options.stopsHere()) {
        if (takeOut(playback) && playback->options.ended) mainQueue.post(playback->options.ended);
        return;
    }
    {
        std::lock_guard gateLock(gate);
        if (playback->abort.stop_requested()) return;
        if (postsEvents(step.type)) input.post(ClickEvents::of(step.type, step.point).events());
    }
    ++playback->next;
    reportPlayed(playback);
    playback->timer->schedule(playback->next < playback->steps.size() ? playback->steps[playback->next].due
                                                                      : playback->tail);
}

void MacroPlayer::Core::reportPlayed(const std::shared_ptr<Playback>& playback) {
    auto& tally = *playback->tally;
    tally.unreported.fetch_add(1);
    if (!playback->options.played || tally.reportQueued.exchange(true)) return;
    mainQueue.post([tally = playback->tally, played = playback->options.played] {
        // Cleared before the count is taken: a step counted after the take queues a report of its own.
        tally->reportQueued.store(false);
        const std::int64_t steps = tally->unreported.exchange(0);
        if (steps > 0) played(steps);
    });
}

}  // namespace clicktrove
