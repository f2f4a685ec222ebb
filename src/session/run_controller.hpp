#pragma once

#include "engine/click_config.hpp"
#include "engine/click_engine_delegate.hpp"
#include "platform/main_queue.hpp"
#include "services/shortcut_manager.hpp"
#include "session/run_state.hpp"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace clicktrove {

class AnalyticsManager;
class AudioManager;
class ClickEngine;
class HistoryManager;
class MacroController;
class MenuBarManager;
class NotificationManager;
class PermissionManager;
class SettingsManager;

namespace platform {
class KeyPressMonitor;
}

// Drives clicking runs and owns what the screens show of them: the run's phase (from which the status text
// follows), its live statistics and the chart. It holds the permission gate, the two-second countdown before the
// engine starts, stop, pause, resume and the emergency stop, handles the engine's two reports as its delegate,
// plays the click sound, writes the history record and the completion notification, keeps the tray state and
// wires the keyboard shortcuts.
// Main thread only, but for the two key callbacks it hands the shortcut manager for its own thread, which go
// straight to the engine.
class RunController final : public QObject,
                            public ClickEngineDelegate,
                            public std::enable_shared_from_this<RunController> {
    Q_OBJECT

public:
    static constexpr int kCountdownSeconds = 2;
    static constexpr std::chrono::seconds kTimerPeriod{1};
    static constexpr std::size_t kChartSamples = 30;

    // What a run reaches outside itself. Everything referenced must outlive the controller; the engine and the
    // key monitor also the shortcut manager's key callbacks.
    struct Services {
        platform::MainQueue& mainQueue;
        // Runs the clicking and the macro playback alike.
        ClickEngine& engine;
        // What the screens show of a playback, which ends with the emergency stop and at a quit.
        MacroController& macros;
        PermissionManager& permission;
        ShortcutManager& shortcuts;
        platform::KeyPressMonitor& keyMonitor;
        SettingsManager& settings;
        HistoryManager& history;
        AnalyticsManager& analytics;
        AudioManager& audio;
        // Created at the first completion notification.
        std::function<NotificationManager&()> notifications;
        // The tray item of the moment, if any.
        std::function<MenuBarManager*()> menuBar;
        // Shows a failure notice.
        std::function<void(const QString&)> showFailure;
    };

    static QString countdownText(int secondsLeft);

    explicit RunController(Services services);
    ~RunController() override;
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // --- what the screens show ---
    RunPhase phase() const { return phase_; }
    QString status() const { return runStatusText(phase_, startCountdown_); }
    bool isRunning() const { return isActive(phase_); }
    bool isPaused() const { return phase_ == RunPhase::paused; }
    const RunStatistics& statistics() const { return statistics_; }
    // Oldest first, always kChartSamples long.
    const std::vector<double>& cpsHistory() const { return cpsHistory_; }
    // Milliseconds per click of the current run, pauses excluded.
    double averageIntervalMs() const { return averageIntervalMs_; }
    // The configuration of the engine run whose figures are on show; null when none is (idle, countdown).
    const ClickConfig* shownRunConfig() const {
        return engineRun_ && engineRun_->shown ? &engineRun_->config : nullptr;
    }
    // The engine run whose reports count now, if one is awaited.
    std::optional<ClickRunId> engineRun() const {
        return engineRun_ ? std::optional<ClickRunId>(engineRun_->id) : std::nullopt;
    }
    int startCountdown() const { return startCountdown_; }
    // The countdown before the engine starts is under way.
    bool isCountingDown() const { return startDelayTimer_.has_value(); }

    // --- control ---
    // Starts a run of `config` after the countdown; edits told through configurationEdited() during the
    // countdown reach it, as the engine takes the configuration only when it starts.
    void startClicking(const ClickConfig& config);
    void configurationEdited(const ClickConfig& config);
    void stopClicking();
    void pauseClicking();
    void resumeClicking();
    void resetStats();
    void emergencyStop();
    // Published in a failure notice when a start is refused because Fixed Position has no point to click.
    static QString noPointsNotice();
    // The same when a Double Click run's maximum is 1, which not even one double click fits.
    static QString doubleClickOverMaximumNotice();
    // Why a run of this configuration must not start, if it must not.
    static std::optional<QString> refusalOf(const ClickConfig& config);
    // The program is quitting: a run under way (countdown, running or paused) ends here as the emergency stop
    // ends it, releasing every button, so that none stays down at the server once the process is gone; an engine
    // run is recorded in the history as a stopped one, with every click that went out.
    void applicationWillTerminate();
    // Binds the shortcut callbacks, the actions' to `actions` (on the main thread), then starts the key monitor.
    void setupShortcuts(std::function<void(ShortcutManager::Action)> actions);
    // The one-second chart timer: each second the chart takes the clicks of that second as its newest sample
    // (none during the countdown or a pause, and none while idle but those of a run that ended within that
    // second). Idle with a flat chart it has nothing to do and stops (or does not start); the next start or
    // report sets it going again.
    void startGraphTimer();
    void stopGraphTimer();

    void clickEngineDidUpdate(ClickRunId run, std::int64_t totalClicks, std::int64_t cps, std::int64_t remainingClicks,
                              double elapsedTime) override;
    void clickEngineDidStop(ClickRunId run, bool completed) override;

signals:
    // After every store of the phase (also of an equal one) and after each second of the countdown.
    void phaseChanged();
    // Once per store of the statistics: one report of the engine, one signal.
    void statisticsChanged();
    void cpsHistoryChanged();
    // A start was refused, with the notice that says why (also shown as a failure notice).
    void startRefused(const QString& notice);

private:
    // One engine run as the reports tell it: its own totals and the configuration it started with, which
    // its history record and notification take whatever the screens show or were edited to meanwhile.
    struct EngineRun {
        ClickRunId id = 0;
        ClickConfig config;
        std::int64_t totalClicks = 0;
        double elapsedTime = 0;
        double averageIntervalMs = 0;
        // Its reports drive the published state; false once a newer start has been accepted (after an
        // emergency stop, before this run's stopped report came).
        bool shown = true;
    };

    void setPhase(RunPhase phase);
    void setStatistics(const RunStatistics& statistics);
    void scheduleCountdownTick();
    void countdownTick(std::uint64_t start);
    void cancelCountdown();
    void startEngine();
    void emergencyStopAfterKey();
    void finishEmergencyStop();
    // The run a report belongs to, when it still counts.
    EngineRun* runFor(ClickRunId run);
    // A run is active, or a tick would still change the chart or the cps figure.
    bool chartHasWork() const;
    void scheduleGraphTick();
    void graphTick();
    void pushChartSample(double sample);
    void updateMenuBar();

    Services s_;
    RunPhase phase_ = RunPhase::stopped;
    RunStatistics statistics_;
    std::vector<double> cpsHistory_ = std::vector<double>(kChartSamples, 0.0);
    // The configuration of the countdown under way, handed to the engine when it ends.
    std::optional<ClickConfig> pendingConfig_;
    // The pending countdown tick; none once the countdown is over or cancelled.
    std::optional<platform::MainQueue::TaskId> startDelayTimer_;
    std::optional<platform::MainQueue::TaskId> graphTimer_;
    // Clicks the reports told of since the chart's last sample, from the runs' own totals (a Reset of the
    // figures on show does not touch them).
    std::int64_t clicksSinceSample_ = 0;
    int startCountdown_ = 0;
    // Counts accepted starts: a countdown tick of an earlier start finds a newer number and does nothing.
    std::uint64_t startNumber_ = 0;
    double averageIntervalMs_ = 0;
    std::optional<EngineRun> engineRun_;
};

}  // namespace clicktrove
