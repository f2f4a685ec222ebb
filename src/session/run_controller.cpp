#include "session/run_controller.hpp"

#include "engine/click_engine.hpp"
#include "platform/key_press_monitor.hpp"
#include "services/analytics_manager.hpp"
#include "services/audio_manager.hpp"
#include "services/history_manager.hpp"
#include "services/menu_bar_manager.hpp"
#include "services/notification_manager.hpp"
#include "services/permission_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/macro_controller.hpp"

#include <algorithm>

namespace clicktrove {

QString RunController::countdownText(int secondsLeft) {
    return QStringLiteral("Starting in %1s...").arg(secondsLeft);
}

QString runStatusText(RunPhase phase, int countdownSecondsLeft) {
    switch (phase) {
        case RunPhase::stopped:
            break;
        case RunPhase::countingDown:
            return RunController::countdownText(countdownSecondsLeft);
        case RunPhase::running:
            return QStringLiteral("Running");
        case RunPhase::paused:
            return QStringLiteral("Paused");
        case RunPhase::emergencyStop:
            return QStringLiteral("Emergency Stop");
    }
    return QStringLiteral("Stopped");
}

QString RunController::noPointsNotice() {
    return QStringLiteral("Record at least one coordinate for Fixed Position, or switch to Current Mouse Position");
}

QString RunController::doubleClickOverMaximumNotice() {
    return QStringLiteral(
        "A Double Click makes 2 clicks, more than Max Clicks allows: set Max Clicks to 2 or more, "
        "or to 0 for no limit");
}

std::optional<QString> RunController::refusalOf(const ClickConfig& config) {
    // A fixed-position run without a point would click the corner of the primary monitor, over and over.
    // (A drag has its own end points and needs none.)
    if (config.positionMode == ClickPositionMode::fixed && config.fixedCoordinates.empty() && !config.isDragEnabled) {
        return noPointsNotice();
    }
    // Not even the first double click would fit: the run would complete at once, having clicked nothing.
    if (config.clickType == ClickType::doubleClick && !config.isDragEnabled && config.maxClicks == 1) {
        return doubleClickOverMaximumNotice();
    }
    return std::nullopt;
}

RunController::RunController(Services services) : s_(std::move(services)) {}

RunController::~RunController() {
    stopGraphTimer();
    // The countdown's pending tick would find no controller; cancel it so the queue forgets it now.
    cancelCountdown();
}

RunPhase RunController::phase() const {
    struct Kind {
        RunPhase operator()(const Stopped&) const { return RunPhase::stopped; }
        RunPhase operator()(const CountingDown& c) const {
            return c.paused ? RunPhase::paused : RunPhase::countingDown;
        }
        RunPhase operator()(const Running& r) const { return r.paused ? RunPhase::paused : RunPhase::running; }
        RunPhase operator()(const EmergencyStopped&) const { return RunPhase::emergencyStop; }
    };
    return std::visit(Kind{}, state_);
}

QString RunController::status() const {
    const auto* countdown = std::get_if<CountingDown>(&state_);
    return runStatusText(phase(), countdown ? countdown->secondsLeft : 0);
}

RunController::EngineRun* RunController::shownRun() {
    if (auto* running = std::get_if<Running>(&state_)) return &running->run;
    if (auto* stopped = std::get_if<EmergencyStopped>(&state_)) return stopped->run ? &*stopped->run : nullptr;
    return nullptr;
}

const RunController::EngineRun* RunController::shownRun() const {
    return const_cast<RunController*>(this)->shownRun();
}

const ClickConfig* RunController::shownRunConfig() const {
    const EngineRun* run = shownRun();
    return run ? &run->config : nullptr;
}

std::optional<ClickRunId> RunController::engineRun() const {
    if (const EngineRun* run = shownRun()) return run->id;
    return replacedRun_ ? std::optional<ClickRunId>(replacedRun_->id) : std::nullopt;
}

void RunController::setState(RunState state) {
    state_ = std::move(state);
    publishPhase();
}

void RunController::publishPhase() {
    updateMenuBar();
    emit phaseChanged();
}

void RunController::setStatistics(const RunStatistics& statistics) {
    statistics_ = statistics;
    emit statisticsChanged();
}

void RunController::clearStatistics() {
    RunStatistics cleared = statistics_;
    cleared.totalClicks = 0;
    cleared.elapsedTime = 0;
    cleared.cps = 0;
    setStatistics(cleared);
}

void RunController::startClicking(const ClickConfig& config) {
    PermissionManager& permission = s_.permission;
    if (!permission.hasAccessibilityPermission()) {
        // Only asks again (and publishes a changed answer); the user presses Start once more to run.
        permission.checkPermission();
        return;
    }
    if (isRunning()) return;
    if (const auto refusal = refusalOf(config)) {
        if (s_.showFailure) s_.showFailure(*refusal);
        emit startRefused(*refusal);
        return;
    }

    s_.analytics.trackStartClicking(config.clickType);
    // A run still waiting for its stopped report (an emergency stop's) no longer speaks for the screens.
    if (EngineRun* shown = shownRun()) replacedRun_ = std::move(*shown);
    CountingDown countdown{.config = config, .start = ++startNumber_};
    scheduleCountdownTick(countdown);
    setState(std::move(countdown));
    clearStatistics();
    averageIntervalMs_ = 0;
    // The chart samples every second while a run is active, countdown and pauses included.
    if (!graphTimer_) scheduleGraphTick();
}

void RunController::configurationEdited(const ClickConfig& config) {
    if (auto* countdown = std::get_if<CountingDown>(&state_)) countdown->config = config;
}

void RunController::scheduleCountdownTick(CountingDown& countdown) {
    countdown.tick = s_.mainQueue.postAfter(kTimerPeriod, [weak = weak_from_this(), start = countdown.start] {
        if (auto self = weak.lock()) self->countdownTick(start);
    });
}

void RunController::countdownTick(std::uint64_t start) {
    auto* countdown = std::get_if<CountingDown>(&state_);
    // A tick of a countdown that was cancelled and replaced must not start anything.
    if (!countdown || countdown->start != start) return;
    if (--countdown->secondsLeft <= 0) {
        startEngine(std::move(*countdown));
        return;
    }
    scheduleCountdownTick(*countdown);
    // A countdown paused by the user still counts, and says Paused meanwhile.
    if (!countdown->paused) publishPhase();
}

void RunController::startEngine(CountingDown countdown) {
    // Edits made from here on reach the engine only at the next start.
    const ClickConfig& config = countdown.config;
    auto id = s_.engine.start(config);
    if (!id) {
        // Only a run this controller no longer follows can hold the engine; this start replaces it.
        s_.engine.stop(false);
        id = s_.engine.start(config);
    }
    if (!id) {
        // The countdown is over, with no run to show.
        setState(Stopped{});
        return;
    }
    // Paused during the countdown: the run begins paused, and Resume starts the clicking.
    if (countdown.paused) s_.engine.pause();
    setState(Running{EngineRun{*id, std::move(countdown.config)}, countdown.paused});
}

void RunController::cancelCountdown() {
    if (const auto* countdown = std::get_if<CountingDown>(&state_)) s_.mainQueue.cancel(countdown->tick);
}

void RunController::stopClicking() {
    if (!isRunning()) return;
    s_.analytics.track(AnalyticsManager::kStopClicking);
    if (isCountingDown()) {
        // The engine never started: no stopped report and no history record will come.
        cancelCountdown();
        setState(Stopped{});
        return;
    }
    // The published state changes when the engine's stopped report arrives.
    s_.engine.stop(false);
}

void RunController::pauseClicking() {
    if (!isRunning() || isPaused()) return;
    setPaused(true);
    // During the countdown the engine is not running yet: the countdown goes on, and its run begins paused.
    if (std::holds_alternative<Running>(state_)) s_.engine.pause();
}

void RunController::resumeClicking() {
    if (!isPaused()) return;
    setPaused(false);
    if (std::holds_alternative<Running>(state_)) s_.engine.resume();
}

void RunController::setPaused(bool paused) {
    if (auto* countdown = std::get_if<CountingDown>(&state_)) countdown->paused = paused;
    if (auto* running = std::get_if<Running>(&state_)) running->paused = paused;
    publishPhase();
}

void RunController::resetStats() {
    clearStatistics();
    cpsHistory_.assign(kChartSamples, 0.0);
    emit cpsHistoryChanged();
    // Clicks made before the reset do not turn up in the chart's next sample either.
    clicksSinceSample_ = 0;
}

void RunController::endWhateverRuns(Release releaseButtons) {
    cancelCountdown();
    // The engine ends its playback first, so that the releases are the last events of either.
    if (releaseButtons == Release::always || s_.engine.isRunning()) {
        s_.engine.emergencyStop();
    } else {
        s_.engine.stopPlayback();
    }
    s_.macros.stopMacroPlayback();
}

void RunController::emergencyStop() {
    endWhateverRuns(Release::always);
    std::optional<EngineRun> stopped;
    if (EngineRun* shown = shownRun()) stopped = std::move(*shown);
    setState(EmergencyStopped{std::move(stopped)});
}

void RunController::applicationWillTerminate() {
    // Idle, nothing of ours is down, and a button the user holds is not ours to let go.
    endWhateverRuns(Release::ifClicking);
    // The stopped report would come on a later turn of the event loop, which a quit does not have: the engine
    // hands it over now, with the run's final totals ahead of it (whatever its reports had not told yet), and the
    // run goes into the history as a stopped run does.
    s_.engine.deliverStoppedReports();
    // Should the engine have had no report of the run, it goes in with the totals its reports told.
    if (const auto run = engineRun()) clickEngineDidStop(*run, false);
}

void RunController::emergencyStopAfterKey() {
    // The key's own thread stopped the engine and released the buttons at the press already; only a run that
    // a countdown started since then is left to stop.
    endWhateverRuns(Release::ifClicking);
    std::optional<EngineRun> stopped;
    if (EngineRun* shown = shownRun()) stopped = std::move(*shown);
    setState(EmergencyStopped{std::move(stopped)});
}

void RunController::setupShortcuts(std::function<void(ShortcutManager::Action)> actions) {
    ShortcutManager& shortcuts = s_.shortcuts;
    shortcuts.onActionTriggered = std::move(actions);
    shortcuts.onEmergencyStopTriggered = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->emergencyStopAfterKey();
    };
    // Straight from the key's thread to the engine (which is thread safe and outlives the shortcut manager):
    // stopping must not wait for a main thread that is busy repainting at 1,000 clicks a second.
    shortcuts.onEmergencyStopAtPress = [&engine = s_.engine] { engine.emergencyStop(); };
    shortcuts.onActionAtPress = [&engine = s_.engine](ShortcutManager::Action action) {
        if (action == ShortcutManager::Action::stop) engine.stop(false);
    };
    // Before each click, and each step of a macro, the engine's queue lets the key watcher hand out presses that
    // have arrived: on a loaded machine its own thread may wait for a CPU while the engine's keeps clicking.
    const auto deliverKeys = [&monitor = s_.keyMonitor] { monitor.deliverPending(); };
    s_.engine.setBeforeClick(deliverKeys);
    shortcuts.startMonitoring();
}

void RunController::startGraphTimer() {
    stopGraphTimer();
    if (chartHasWork()) scheduleGraphTick();
}

bool RunController::chartHasWork() const {
    if (isRunning() || clicksSinceSample_ > 0 || statistics_.cps != 0) return true;
    const auto& history = cpsHistory_;
    return std::any_of(history.begin(), history.end(), [](double v) { return v != 0.0; });
}

void RunController::stopGraphTimer() {
    if (graphTimer_) s_.mainQueue.cancel(*graphTimer_);
    graphTimer_.reset();
}

void RunController::scheduleGraphTick() {
    graphTimer_ = s_.mainQueue.postAfter(kTimerPeriod, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->graphTick();
    });
}

void RunController::graphTick() {
    graphTimer_.reset();
    // The clicks of the last second: during a pause or the countdown none, while idle none but those of a
    // run that ended within it.
    const auto sample = static_cast<double>(clicksSinceSample_);
    clicksSinceSample_ = 0;
    // Only a change is published: the chart falls back for half a minute after a run, and every screen that
    // shows the figures would otherwise refresh them each second to the same texts.
    if (!isRunning() && statistics_.cps != 0) {
        RunStatistics idle = statistics_;
        idle.cps = 0;
        setStatistics(idle);
    }
    pushChartSample(sample);
    // Idle and flat, a tick would change nothing: an idle window need not wake every second. A start or a
    // report sets the timer going again (perhaps already, from a slot of the signals above).
    if (!graphTimer_ && chartHasWork()) scheduleGraphTick();
}

// The engine delivers its reports on the main queue, behind whatever was queued there before them: the key
// watcher queues an emergency stop's handling before it stops the engine, so the stop's own changes come
// first. Handled at once, each report costs the main thread one pass.
RunController::EngineRun* RunController::runFor(ClickRunId run, bool& shown) {
    EngineRun* onShow = shownRun();
    shown = onShow && onShow->id == run;
    if (shown) return onShow;
    return replacedRun_ && replacedRun_->id == run ? &*replacedRun_ : nullptr;
}

void RunController::clickEngineDidUpdate(ClickRunId run, std::int64_t totalClicks, std::int64_t cps,
                                         std::int64_t remainingClicks, double elapsedTime) {
    // A report of a run already over (a tick that was under way at its stop) changes nothing.
    bool shown = false;
    EngineRun* engineRun = runFor(run, shown);
    if (!engineRun) return;
    const std::int64_t newClicks = totalClicks - engineRun->totalClicks;
    engineRun->totalClicks = totalClicks;
    engineRun->elapsedTime = elapsedTime;
    if (totalClicks >= 1) engineRun->averageIntervalMs = elapsedTime * 1000.0 / static_cast<double>(totalClicks);
    if (!shown) return;

    if (newClicks > 0) clicksSinceSample_ += newClicks;
    SettingsManager& settings = s_.settings;
    // One sound per report, however many clicks the tick made.
    if (totalClicks > statistics_.totalClicks && settings.playSound()) {
        s_.audio.playSound(settings.soundName(), settings.soundVolume());
    }
    if (totalClicks >= 1) averageIntervalMs_ = elapsedTime * 1000.0 / static_cast<double>(totalClicks);
    setStatistics({totalClicks, elapsedTime, cps, remainingClicks});
    if (!graphTimer_) startGraphTimer();
}

void RunController::clickEngineDidStop(ClickRunId run, bool completed) {
    bool shown = false;
    EngineRun* engineRun = runFor(run, shown);
    if (!engineRun) return;
    const EngineRun ended = std::move(*engineRun);
    // Stopped after a newer start was accepted: that start owns the screens now, and this report only
    // completes the run's own record.
    if (shown) {
        // Nothing remains of a run that completed, whether a double click that would have overshot the maximum
        // was left out or the scheduled stop came first.
        if (completed) {
            RunStatistics finished = statistics_;
            finished.remainingClicks = 0;
            setStatistics(finished);
        }
        setState(Stopped{});
    } else {
        replacedRun_.reset();
    }
    // The run's own totals (a Reset only cleared what the screens show) and the configuration it started with.
    s_.history.addRecord(ended.totalClicks, ended.config.clickType, ended.elapsedTime, ended.averageIntervalMs);
    // A run that made no click (a scheduled stop already past at its first tick) finished nothing to tell of.
    if (completed && ended.totalClicks >= 1 && ended.config.notifyOnComplete) {
        s_.notifications().sendCompletionNotification(ended.totalClicks, ended.elapsedTime);
    }
}

void RunController::pushChartSample(double sample) {
    if (!cpsHistory_.empty()) cpsHistory_.erase(cpsHistory_.begin());
    cpsHistory_.push_back(sample);
    // Always exactly the chart's length, whatever happened before.
    cpsHistory_.resize(kChartSamples, 0.0);
    emit cpsHistoryChanged();
}

void RunController::updateMenuBar() {
    if (!s_.menuBar) return;
    if (MenuBarManager* menu = s_.menuBar()) menu->updateState(isRunning(), isPaused());
}

}  // namespace clicktrove
