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
#include <variant>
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
    RunPhase phase() const;
    QString status() const;
    bool isRunning() const { return isActive(phase()); }
    bool isPaused() const { return phase() == RunPhase::paused; }
    const RunStatistics& statistics() const { return statistics_; }
    // Oldest first, always kChartSamples long.
    const std::vector<double>& cpsHistory() const { return cpsHistory_; }
    // Milliseconds per click of the current run, pauses excluded.
    double averageIntervalMs() const { return averageIntervalMs_; }
    // The configuration of the engine run whose figures are on show; null when none is (idle, countdown).
    const ClickConfig* shownRunConfig() const;
    // The newest engine run whose reports count now, if one is awaited.
    std::optional<ClickRunId> engineRun() const;
    // The countdown before the engine starts is under way (paused included).
    bool isCountingDown() const { return std::holds_alternative<CountingDown>(state_); }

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
    };
    // Where the run on show stands; each phase holds what it alone has. Paused is a flag of the two phases a user
    // may pause, as the countdown goes on counting meanwhile and the engine run keeps its own.
    struct Stopped {};
    struct CountingDown {
        int secondsLeft = kCountdownSeconds;
        // Handed to the engine when the countdown ends; edits reach it until then.
        ClickConfig config;
        bool paused = false;
        // The accepted start it counts down for: a tick of an earlier one finds another number.
        std::uint64_t start = 0;
        // The pending tick, cancelled when the countdown ends early.
        platform::MainQueue::TaskId tick = 0;
    };
    struct Running {
        EngineRun run;
        bool paused = false;
    };
    struct EmergencyStopped {
        // The engine run it stopped, whose reports still drive the figures until its stopped report (which says
        // Stopped) or the next start.
        std::optional<EngineRun> run;
    };
    using RunState = std::variant<Stopped, CountingDown, Running, EmergencyStopped>;

    // Stores the state and tells the screens and the tray.
    void setState(RunState state);
    void publishPhase();
    // Of the countdown or the engine run, whichever is on.
    void setPaused(bool paused);
    void setStatistics(const RunStatistics& statistics);
    // Zeroes the figures on show: the totals, the elapsed time and the clicks per second.
    void clearStatistics();
    void scheduleCountdownTick(CountingDown& countdown);
    void countdownTick(std::uint64_t start);
    // The countdown's pending tick is cancelled, if one is under way.
    void cancelCountdown();
    void startEngine(CountingDown countdown);
    // The one way everything ends at once, whatever runs: the countdown, the engine's clicking run and its macro
    // playback. releaseButtons: the engine lets go of every button even when it had no clicking run (the
    // Escape's); otherwise only a clicking run's end lets go of them, as a button the user holds is not ours.
    enum class Release { always, ifClicking };
    void endWhateverRuns(Release releaseButtons);
    void emergencyStopAfterKey();
    // The engine run whose reports drive the screens, if any.
    EngineRun* shownRun();
    const EngineRun* shownRun() const;
    // The run a report belongs to, when it still counts; shown: its reports drive the screens.
    EngineRun* runFor(ClickRunId run, bool& shown);
    // A run is active, or a tick would still change the chart or the cps figure.
    bool chartHasWork() const;
    void scheduleGraphTick();
    void graphTick();
    void pushChartSample(double sample);
    void updateMenuBar();

    Services s_;
    RunState state_;
    // An engine run whose stopped report is still to come after a newer start took the screens (the emergency
    // stop's): only its own record is left to complete.
    std::optional<EngineRun> replacedRun_;
    RunStatistics statistics_;
    std::vector<double> cpsHistory_ = std::vector<double>(kChartSamples, 0.0);
    std::optional<platform::MainQueue::TaskId> graphTimer_;
    // Clicks the reports told of since the chart's last sample, from the runs' own totals (a Reset of the
    // figures on show does not touch them).
    std::int64_t clicksSinceSample_ = 0;
    // Counts accepted starts.
    std::uint64_t startNumber_ = 0;
    double averageIntervalMs_ = 0;
};

}  // namespace clicktrove
