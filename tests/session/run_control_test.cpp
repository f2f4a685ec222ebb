// Run control: the permission gate, the countdown, stop, pause, resume and the emergency stop in each state,
// the engine's reports, the chart, the click sound, the history record, the notification, the tray and the keys.
#include "session/view_model_rig.hpp"

#include "engine/click_engine.hpp"
#include "engine/click_type.hpp"
#include "platform/modifier_flags.hpp"
#include "services/history_manager.hpp"
#include "services/menu_bar_manager.hpp"
#include "services/permission_manager.hpp"
#include "services/settings_manager.hpp"

#include <gtest/gtest.h>
#include <QAction>
#include <array>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

using platform::MouseEvent;

// Enabled states of Start, Stop, Pause, Resume in the tray menu.
using MenuState = std::array<bool, 4>;
// Idle offers only Start. The countdown and a running run share the running state, so Stop and
// Pause are enabled from the moment Start is pressed.
constexpr MenuState kIdleMenu{true, false, false, false};
// Used both during the countdown and once the engine clicks. The menu alone cannot tell the two
// apart.
constexpr MenuState kRunningMenu{false, true, true, false};
// Paused swaps Pause for Resume while Stop stays enabled, even when the pause came during the
// countdown.
constexpr MenuState kPausedMenu{false, true, false, true};

// The shortcut tests press key codes with both flags. The command flag alone is shown below not to
// count as a shortcut.
constexpr std::uint64_t kCtrlShift = platform::ModifierFlags::command | platform::ModifierFlags::shift;

// Each test gets a view model with a tray menu it can read and the quick configuration. The
// assertions rely on its timings: a two-second countdown, a first tick 300 ms after it, then a
// tick every 100 ms.
class RunControlTest : public ViewModelTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so rig and vm exist before the menu is handed over.
        ViewModelTest::SetUp();
        // The manager is built here so the fixture can keep a plain pointer to it. Once it is
        // moved in, the view model owns it, and menu_ is valid only while that instance stays
        // installed.
        auto menu = std::make_unique<MenuBarManager>([] {});
        menu_ = menu.get();
        vm->setMenuBarManager(std::move(menu));
        vm->setConfig(quickConfig());
    }

    // Reads the four items in MenuState order, so a whole menu compares with one of the constants
    // above in a single assertion.
    MenuState menu() const {
        return {menu_->startItem()->isEnabled(), menu_->stopItem()->isEnabled(), menu_->pauseItem()->isEnabled(),
                menu_->resumeItem()->isEnabled()};
    }
    // History is kept across runs within one test, so looped tests compare against a size taken
    // before each run.
    std::size_t historySize() const { return vm->historyManager().historyRecords().size(); }
    // Tells a user's Stop, which sends one StopClicking, from a run that ended by itself or by
    // emergency stop, which sends none.
    std::size_t signalsNamed(const char* name) const { return rig.analyticsClient->sentNamed(name).size(); }
    // Counts button releases among all recorded mouse events. An emergency stop adds three even
    // when idle, while a stop during the countdown adds none.
    std::size_t releases() const {
        std::size_t n = 0;
        for (const auto& e : rig.mouse.events()) n += e.kind == MouseEvent::Kind::buttonUp ? 1 : 0;
        return n;
    }

    // Non-owning; tests that hand a new menu to the view model repoint it first.
    MenuBarManager* menu_ = nullptr;
};

// Built without the fixture, so the permission can read false when the view model is made.
TEST(RunPermission, StartWithoutPermissionOnlyAsksAgainAndTheSecondPressStarts) {
    ViewModelRig rig;
    rig.permission->setAnswer(false);
    const auto vm = rig.make();
    ASSERT_FALSE(vm->permissionManager().hasAccessibilityPermission());

    // The change is only seen when asked again. The first Start merely asks: it waits for the
    // flip, publishes changed, and leaves the run stopped with no StartClicking signal.
    rig.permission->setAnswer(true);  // granted in the meantime
    int changes = 0;
    QObject::connect(vm.get(), &AutoClickerViewModel::changed, [&] { ++changes; });
    vm->startClicking();
    ASSERT_TRUE(rig.waitForPermission(*vm, true));
    EXPECT_GE(changes, 1) << "the window hears of the new permission through the view model";
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_TRUE(rig.analyticsClient->sentNamed(AnalyticsManager::kStartClicking).empty());

    // Now permitted, the same call begins the countdown.
    vm->startClicking();
    EXPECT_TRUE(vm->isRunning());
    EXPECT_EQ(vm->status(), "Starting in 2s...");
}

// The permission is checked on a worker thread, which waits for a CPU on a loaded machine while minutes of the
// program's time may pass in a moment: a slow answer is no hung display, and the permission stays as it is.
TEST(RunPermission, ASlowCheckAmidFastPassingTimeNeverReadsAsNoPermission) {
    ViewModelRig rig;
    const auto vm = rig.make();
    ASSERT_TRUE(vm->permissionManager().hasAccessibilityPermission());
    // The delay holds up the worker while advance moves the program's clock by 20 s. A late answer
    // must never count as a refusal, so flips stay at zero.
    rig.permission->setDelay(std::chrono::milliseconds(30));
    int flips = 0;
    QObject::connect(&vm->permissionManager(), &PermissionManager::hasAccessibilityPermissionChanged, [&] { ++flips; });
    rig.advance(std::chrono::seconds(20));
    EXPECT_EQ(flips, 0);
    EXPECT_TRUE(vm->permissionManager().hasAccessibilityPermission());
}

TEST_F(RunControlTest, CountdownCountsTwoSecondsThenStartsTheEngine) {
    // A double click makes the click type visible in the analytics payload and in the first tick's
    // count.
    vm->editConfig([](ClickConfig& c) { c.clickType = ClickType::doubleClick; });
    vm->startClicking();
    EXPECT_EQ(vm->status(), "Starting in 2s...");
    EXPECT_TRUE(vm->isRunning());
    EXPECT_EQ(menu(), kRunningMenu);
    // StartClicking goes out on the press, not at the countdown's end, and carries the click
    // type's display text.
    ASSERT_EQ(rig.analyticsClient->sentNamed(AnalyticsManager::kStartClicking),
              (std::vector<RecordingAnalyticsClient::Signal>{{"StartClicking", {{"clickType", "Double Click"}}}}));

    rig.advance(1s);
    EXPECT_EQ(vm->status(), "Starting in 1s...");
    // A second Start while counting neither restarts the countdown nor sends another signal.
    vm->startClicking();  // ignored during the countdown
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStartClicking), 1u);

    rig.advance(1s);
    EXPECT_EQ(vm->status(), "Running");
    // At the countdown's end the status reads Running, but nothing has clicked yet.
    EXPECT_TRUE(rig.presses().empty());
    rig.advance(300ms);
    EXPECT_EQ(rig.presses().size(), 2u) << "the engine's first tick, 300 ms after the countdown";
    // totalClicks counts clicks, not ticks: one double click tick makes 2.
    EXPECT_EQ(vm->totalClicks(), 2);
}

TEST_F(RunControlTest, StopDuringTheCountdownStopsAtOnceAndTheEngineNeverStarts) {
    // Stop during the countdown needs no engine report. Status and menu go idle on the call
    // itself, and StopClicking is sent.
    vm->startClicking();
    rig.advance(1s);
    vm->stopClicking();
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(menu(), kIdleMenu);
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStopClicking), 1u);

    rig.advance(5s);
    // There is not a single mouse event, releases included, and no record, since the engine never
    // ran.
    EXPECT_TRUE(rig.mouse.events().empty());
    EXPECT_EQ(historySize(), 0u);
    EXPECT_EQ(vm->status(), "Stopped");
}

TEST_F(RunControlTest, StopDuringARunWaitsForTheEnginesReport) {
    startAndPassCountdown();
    rig.advance(300ms);
    ASSERT_EQ(vm->totalClicks(), 1);

    // Once the engine runs, Stop only asks it to stop. The view model keeps its running state
    // until drain processes the engine's stopped report.
    vm->stopClicking();
    EXPECT_EQ(vm->status(), "Running") << "until the stopped report arrives";
    EXPECT_TRUE(vm->isRunning());
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStopClicking), 1u);

    rig.drain();
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(menu(), kIdleMenu);
    // The record holds the one click made before the stop.
    ASSERT_EQ(historySize(), 1u);
    EXPECT_EQ(vm->historyManager().historyRecords()[0].totalClicks, 1);
    EXPECT_TRUE(rig.notificationTransport->sent().empty()) << "a user's stop is not a completion";
}

TEST_F(RunControlTest, StopBeforeTheFirstClickLeavesNoRecord) {
    // Stop comes right at the countdown's end, before the 300 ms first tick. The run ends with
    // zero clicks and leaves no record.
    startAndPassCountdown();
    vm->stopClicking();
    rig.advance(1s);
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_EQ(historySize(), 0u);
}

TEST_F(RunControlTest, ReachingTheMaximumCompletesTheRunAndNotifiesWhenAsked) {
    // Both passes share one fixture, so history and notifications accumulate, and each pass
    // compares against counts taken before it.
    for (const bool notify : {true, false}) {
        SCOPED_TRACE(notify ? "notify" : "no notification");
        const std::size_t sentBefore = rig.notificationTransport->sent().size();
        const std::size_t historyBefore = historySize();
        vm->editConfig([&](ClickConfig& c) {
            c.maxClicks = 5;
            c.notifyOnComplete = notify;
        });
        startAndPassCountdown();
        // Ticks at 300, 400, 500, 600 and 700 ms give the five clicks, and the run ends at the
        // fifth.
        rig.advance(300ms + 4 * 100ms);
        EXPECT_EQ(vm->totalClicks(), 5);
        EXPECT_EQ(vm->remainingClicks(), 0);
        // The fifth click completes the run, not a sixth tick one interval later.
        EXPECT_EQ(vm->status(), "Stopped");
        EXPECT_FALSE(vm->isRunning());

        ASSERT_EQ(historySize(), historyBefore + 1);
        // front() is the newest record, the one this pass added.
        const HistoryRecord& record = vm->historyManager().historyRecords().front();
        EXPECT_EQ(record.totalClicks, 5);
        // 0.7 s runs from the countdown's end to the fifth click. 700 ms over 5 clicks gives the
        // 140 ms average.
        EXPECT_DOUBLE_EQ(record.duration, 0.7);
        EXPECT_DOUBLE_EQ(record.averageIntervalMs, 140.0);
        const auto& sent = rig.notificationTransport->sent();
        if (notify) {
            ASSERT_EQ(sent.size(), sentBefore + 1);
            EXPECT_EQ(sent.back().body, NotificationManager::completionBody(5, 0.7));
        } else {
            EXPECT_EQ(sent.size(), sentBefore);
        }
    }
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStopClicking), 0u) << "runs that end by themselves send none";
}

// A Double Click run stops short of an odd maximum rather than overshoot it: it completes with nothing
// remaining, and tells of the clicks it made.
TEST_F(RunControlTest, ADoubleClickRunCompletesAtTheLastPairThatFitsWithNothingRemaining) {
    // Each case holds a maximum and the total the run must end with.
    const struct {
        std::int64_t maxClicks;
        std::int64_t total;
    } cases[] = {{5, 4}, {6, 6}, {2, 2}};
    // Four ticks' time allows up to eight clicks. With a maximum of 5, pairs reach 2 and 4, and a
    // third pair would make 6, so the run stops at 4. A maximum of 6 takes three ticks and 2 takes
    // one. Remaining reads 0 each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxClicks);
        const std::size_t sentBefore = rig.notificationTransport->sent().size();
        vm->editConfig([&](ClickConfig& config) {
            config.clickType = ClickType::doubleClick;
            config.maxClicks = c.maxClicks;
        });
        startAndPassCountdown();
        rig.advance(300ms + 3 * 100ms);
        EXPECT_EQ(vm->status(), "Stopped");
        EXPECT_EQ(vm->totalClicks(), c.total);
        EXPECT_EQ(vm->remainingClicks(), 0);
        EXPECT_EQ(vm->historyManager().historyRecords().front().totalClicks, c.total);
        // No edit here sets the notification, so the expected notice relies on quickConfig leaving
        // completion notices on.
        ASSERT_EQ(rig.notificationTransport->sent().size(), sentBefore + 1);
        EXPECT_EQ(rig.notificationTransport->sent().back().body,
                  NotificationManager::completionBody(c.total, vm->elapsedTime()));
    }
}

// A scheduled stop already past completes the run at its first tick, before any click: no notification or
// record may tell of a completed run of nothing.
TEST_F(RunControlTest, ARunCompletedBeforeItsFirstClickIsNeitherNotifiedNorRecorded) {
    vm->editConfig([&](ClickConfig& c) {
        c.scheduledStopEnabled = true;
        // The stop time is already a second past when the run starts.
        c.scheduledStopTime = rig.clock.now() - 1s;
        c.notifyOnComplete = true;
    });
    startAndPassCountdown();
    // The first tick finds the stop time passed and completes the run before pressing anything.
    rig.advance(300ms);
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_TRUE(rig.presses().empty());
    EXPECT_TRUE(rig.notificationTransport->sent().empty());
    EXPECT_EQ(historySize(), 0u);
}

TEST_F(RunControlTest, EmergencyStopWhileIdleReleasesTheButtonsAndKeepsItsStatus) {
    // With no run to stop, the emergency stop still releases buttons and sets its own status. That
    // status stays rather than falling back to Stopped.
    vm->emergencyStop();
    EXPECT_EQ(vm->status(), "Emergency Stop");
    // Three releases are expected even though nothing was pressed.
    EXPECT_EQ(releases(), 3u);
    rig.advance(3s);
    EXPECT_EQ(vm->status(), "Emergency Stop");
    EXPECT_EQ(historySize(), 0u);
    EXPECT_EQ(menu(), kIdleMenu);
}

TEST_F(RunControlTest, EmergencyStopDuringTheCountdownCancelsIt) {
    vm->startClicking();
    // Called right after Start, before any time passes.
    vm->emergencyStop();
    EXPECT_FALSE(vm->isRunning());
    rig.advance(5s);
    EXPECT_EQ(vm->status(), "Emergency Stop");
    // Five seconds cover the countdown and many ticks, yet nothing is pressed.
    EXPECT_EQ(rig.presses().size(), 0u);
}

TEST_F(RunControlTest, EscapeDuringARunStopsEverythingThenTheReportRecordsTheRun) {
    // Two clicks of a maximum of 3 are made. The emergency stop must prevent the third, which
    // would otherwise complete the run.
    vm->editConfig([](ClickConfig& c) { c.maxClicks = 3; });
    startAndPassCountdown();
    rig.advance(400ms);
    ASSERT_EQ(vm->totalClicks(), 2);

    std::vector<QString> statuses;
    QObject::connect(vm.get(), &AutoClickerViewModel::runPhaseChanged, [&] { statuses.push_back(vm->status()); });
    // Escape with the shortcut modifiers held still counts as the emergency stop.
    rig.keys.press(ShortcutManager::escapeKeyCode, kCtrlShift);
    rig.drain();
    EXPECT_EQ(statuses, (std::vector<QString>{"Emergency Stop", "Stopped"}))
        << "the engine's report comes after the emergency stop's own changes";
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(menu(), kIdleMenu);
    // The stopped report still records the two clicks. There is no completion notice and no
    // StopClicking, since neither a completion nor a user's Stop took place.
    EXPECT_EQ(historySize(), 1u);
    EXPECT_TRUE(rig.notificationTransport->sent().empty());
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStopClicking), 0u);
    rig.advance(2s);
    EXPECT_EQ(rig.presses().size(), 2u) << "no click after the stop";
}

TEST_F(RunControlTest, AMenuHandedOverDuringARunShowsTheRunState) {
    startAndPassCountdown();
    vm->pauseClicking();
    // menu_ is repointed before the move, so menu() reads the replacement.
    auto replacement = std::make_unique<MenuBarManager>([] {});
    menu_ = replacement.get();
    vm->setMenuBarManager(std::move(replacement));
    EXPECT_EQ(vm->menuBarManager(), menu_);
    // The replacement shows the paused state at once, without waiting for another phase change.
    EXPECT_EQ(menu(), kPausedMenu);
    vm->stopClicking();
    rig.drain();
    // After the stop's report, the new menu goes idle as the old one would.
    EXPECT_EQ(menu(), kIdleMenu);
}

TEST_F(RunControlTest, PauseAndResumeDuringARun) {
    startAndPassCountdown();
    // One click at 300 ms, then the pause.
    rig.advance(300ms);
    vm->pauseClicking();
    EXPECT_EQ(vm->status(), "Paused");
    EXPECT_TRUE(vm->isPaused());
    EXPECT_EQ(menu(), kPausedMenu);
    rig.advance(2s);
    EXPECT_EQ(rig.presses().size(), 1u) << "no clicks while paused";

    vm->pauseClicking();  // already paused: nothing
    EXPECT_EQ(menu(), kPausedMenu);
    // Resume restarts the timing: the next press waits the full 300 ms first-tick delay rather
    // than what was left of the 100 ms interval.
    vm->resumeClicking();
    EXPECT_EQ(vm->status(), "Running");
    EXPECT_FALSE(vm->isPaused());
    EXPECT_EQ(menu(), kRunningMenu);
    // Not at once, where the pointer still is on the Resume button (turned Pause) or the shortcut's keys are down.
    rig.advance(299ms);
    EXPECT_EQ(rig.presses().size(), 1u);
    // The press lands exactly at 300 ms. At 299 ms there is none, and one more millisecond brings
    // it.
    rig.advance(1ms);
    EXPECT_EQ(rig.presses().size(), 2u);
}

// A run that clicked while the screen offered Resume: paused during the countdown, the run starts paused.
TEST_F(RunControlTest, PauseDuringTheCountdownStartsTheRunPausedAndResumeStartsTheClicking) {
    // The pause comes right at Start, with the full two seconds to go.
    vm->startClicking();
    vm->pauseClicking();
    EXPECT_EQ(vm->status(), "Paused");
    EXPECT_EQ(menu(), kPausedMenu);
    // The countdown keeps running under the pause. Once it ends the run has started but is marked
    // paused, so the status never leaves Paused.
    rig.advance(1s);
    EXPECT_EQ(vm->status(), "Paused");
    // One second ends the countdown, 300 ms covers the first tick's time, and two more seconds
    // show that nothing is pressed while paused.
    rig.advance(1s + 300ms + 2s);
    EXPECT_EQ(vm->status(), "Paused");
    EXPECT_TRUE(vm->isPaused());
    EXPECT_EQ(menu(), kPausedMenu);
    EXPECT_TRUE(rig.presses().empty()) << "no click while the run is marked paused";

    // The countdown is already over, so Resume goes straight to Running.
    vm->resumeClicking();
    EXPECT_FALSE(vm->isPaused());
    EXPECT_EQ(vm->status(), "Running");
    rig.advance(299ms);
    EXPECT_TRUE(rig.presses().empty()) << "the first tick's time passed during the pause; it waits as a first tick";
    rig.advance(1ms);
    EXPECT_EQ(rig.presses().size(), 1u);
    // Presses at 300, 400 and 500 ms after the resume make three.
    rig.advance(200ms);
    EXPECT_EQ(rig.presses().size(), 3u);
    vm->pauseClicking();
    rig.advance(1s);
    EXPECT_EQ(rig.presses().size(), 3u) << "and pause works as ever";
}

TEST_F(RunControlTest, ResumeDuringTheCountdownGoesBackToCounting) {
    vm->startClicking();
    vm->pauseClicking();
    // A second of the countdown passes under the pause, so resuming shows one second left.
    rig.advance(1s);
    vm->resumeClicking();
    EXPECT_EQ(vm->status(), "Starting in 1s...");
    EXPECT_EQ(menu(), kRunningMenu);
    // The remaining second ends the countdown, and the first click follows 300 ms later as usual.
    rig.advance(1s);
    EXPECT_EQ(vm->status(), "Running");
    rig.advance(300ms);
    EXPECT_EQ(rig.presses().size(), 1u);
}

// The engine takes its copy when the countdown ends: what the Dashboard shows then is what the run does, while an
// edit once it runs waits for the next start.
TEST_F(RunControlTest, AnEditDuringTheCountdownIsWhatTheRunUsesAndOneDuringTheRunIsNot) {
    vm->startClicking();
    rig.advance(1s);
    // The edit is made with one second of the countdown left.
    vm->editConfig([](ClickConfig& c) { c.clickType = ClickType::right; });
    rig.advance(1s + 300ms);
    ASSERT_EQ(rig.presses().size(), 1u);
    EXPECT_EQ(rig.presses()[0].button, platform::MouseButton::right) << "the first press";

    // After the first press the engine has its copy. This edit changes the settings but not the
    // running click type.
    vm->editConfig([](ClickConfig& c) { c.clickType = ClickType::middle; });
    rig.advance(100ms);
    ASSERT_EQ(rig.presses().size(), 2u);
    EXPECT_EQ(rig.presses()[1].button, platform::MouseButton::right);
}

TEST_F(RunControlTest, RunControlsOutsideTheirStatesChangeNothing) {
    // Each call is outside its state: Stop and Pause while idle, Resume with nothing paused.
    vm->stopClicking();
    vm->pauseClicking();
    vm->resumeClicking();
    EXPECT_EQ(vm->status(), "Stopped");
    EXPECT_FALSE(vm->isPaused());
    // No StopClicking is sent for a Stop that stopped nothing.
    EXPECT_EQ(signalsNamed(AnalyticsManager::kStopClicking), 0u);
    EXPECT_EQ(menu(), kIdleMenu);
}

TEST_F(RunControlTest, ShortcutKeysDriveTheRun) {
    const struct {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        const char* status;
    } steps[] = {
        {39, kCtrlShift, "Starting in 2s..."},                        // S
        {33, kCtrlShift, "Paused"},                                   // P
        {27, kCtrlShift, "Starting in 2s..."},                        // R
        {39, platform::ModifierFlags::command, "Starting in 2s..."},  // Ctrl+S alone: not a shortcut
        {53, kCtrlShift, "Stopped"},                                  // X, during the countdown
    };
    // Each expected status assumes the countdown clock does not move between keys. That is why
    // Resume brings back Starting in 2s... and the command-only key leaves it unchanged.
    for (const auto& step : steps) {
        rig.keys.press(step.keyCode, step.modifiers);
        rig.drain();
        EXPECT_EQ(vm->status(), step.status) << "key " << step.keyCode;
    }
}

TEST_F(RunControlTest, ResetDuringARunShowsZerosUntilTheNextReport) {
    startAndPassCountdown();
    // Clicks at 300, 400 and 500 ms make three.
    rig.advance(300ms + 200ms);
    ASSERT_EQ(vm->totalClicks(), 3);
    rig.keys.press(28, kCtrlShift);  // T
    // Only the main queue is drained, so the reset shows before the engine sends another report.
    rig.mainQueue.drain();
    EXPECT_EQ(vm->totalClicks(), 0);
    EXPECT_EQ(vm->elapsedTime(), 0);
    EXPECT_EQ(vm->cps(), 0);
    // The chart is zeroed too, keeping its 30 samples.
    EXPECT_EQ(vm->cpsHistory(), std::vector<double>(30, 0.0));

    rig.advance(100ms);
    EXPECT_EQ(vm->totalClicks(), 4) << "the run's own totals come back";
    EXPECT_EQ(vm->cpsHistory(), std::vector<double>(30, 0.0)) << "the chart waits for its next second";
    // The chart's next second falls within these 400 ms, and its sample takes the last slot, the
    // newest.
    rig.advance(400ms);
    std::vector<double> afterReset(30, 0.0);
    afterReset.back() = 4.0;
    EXPECT_EQ(vm->cpsHistory(), afterReset) << "and fills from the right with the clicks since the reset";
}

TEST_F(RunControlTest, AverageIntervalIsElapsedTimePerClick) {
    // The engine run is started through the rig and its reports are injected, so each figure can
    // be set exactly.
    rig.startEngineRun(*vm);
    // 500 ms is 5.0 s of elapsed time over 10 clicks.
    rig.report(*vm, 10, 2, 0, 5.0);
    rig.drain();
    EXPECT_DOUBLE_EQ(vm->averageIntervalMs(), 500.0);
    // A report with zero clicks gives no interval, so the previous average stays.
    rig.report(*vm, 0, 0, 0, 6.0);
    rig.drain();
    EXPECT_DOUBLE_EQ(vm->averageIntervalMs(), 500.0) << "no clicks: kept";
    // The final report comes before the stopped one, so the record takes its 10 clicks and 5.0 s.
    rig.report(*vm, 10, 2, 0, 5.0);
    rig.reportStopped(*vm, false);
    rig.drain();
    ASSERT_EQ(historySize(), 1u);
    EXPECT_DOUBLE_EQ(vm->historyManager().historyRecords()[0].averageIntervalMs, 500.0);
    EXPECT_DOUBLE_EQ(vm->historyManager().historyRecords()[0].duration, 5.0);
}

TEST_F(RunControlTest, ClickSoundOnlyWhenTheTotalRose) {
    rig.startEngineRun(*vm);
    vm->settingsManager().setPlaySound(true);
    // Each step names what happens, the total reported (-1 for a reset) and the sounds expected.
    const struct {
        const char* step;
        std::int64_t total;  // -1: reset instead of a report
        int sounds;
    } steps[] = {
        {"first click", 1, 1}, {"same total", 1, 0},  {"a double click", 3, 1},
        {"reset", -1, 0},      {"after reset", 3, 1}, {"lower total", 2, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const auto before = rig.sounds->playbacks().size();
        // The sound compares each reported total with the one shown before. A rise from 1 to 3
        // plays once, a reset to zero makes the next 3 a rise again, and a fall from 3 to 2 plays
        // nothing.
        if (s.total < 0) {
            vm->resetStats();
        } else {
            rig.report(*vm, s.total, 1, 0, 1.0);
        }
        rig.drain();
        EXPECT_EQ(rig.sounds->playbacks().size() - before, static_cast<std::size_t>(s.sounds));
    }
    // With the setting off a rise plays nothing. The three sounds counted come from the three
    // rising steps above.
    vm->settingsManager().setPlaySound(false);
    rig.report(*vm, 10, 1, 0, 1.0);
    rig.drain();
    EXPECT_EQ(rig.sounds->playbacks().size(), 3u) << "sound setting off";
}

// Each second the chart takes the clicks made in that second as its newest sample, in every state: none during
// the countdown, the clicks of a running second, none once a pause has lasted a second, and none while idle
// but those of a run that ended within the second.
TEST_F(RunControlTest, TheChartTakesTheClicksOfEachSecondInEveryState) {
    struct Sample {
        double clicks;
        std::size_t pressesSoFar;
    };
    // Each sample stores the newest chart value and the presses made so far, so the test can check
    // each value against the clicks since the previous sample.
    std::vector<Sample> samples;
    QObject::connect(vm.get(), &AutoClickerViewModel::cpsHistoryChanged, [&] {
        ASSERT_EQ(vm->cpsHistory().size(), 30u);
        samples.push_back({vm->cpsHistory().back(), rig.presses().size()});
    });
    vm->startClicking();
    // The chart's seconds count from the press of Start, so the countdown fills two samples with
    // zeros.
    rig.advance(2s);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].clicks, 0.0) << "countdown";
    EXPECT_EQ(samples[1].clicks, 0.0) << "countdown";

    // The run goes from 2 s to 5.3 s, then 3 s paused, 1.2 s running again and 3 s stopped: twelve
    // seconds, twelve samples.
    rig.advance(3300ms);
    vm->pauseClicking();
    rig.advance(3s);
    vm->resumeClicking();
    rig.advance(1200ms);
    vm->stopClicking();
    rig.advance(3s);
    ASSERT_EQ(samples.size(), 12u);
    EXPECT_EQ(vm->status(), "Stopped");

    // The first click after the resume comes 300 ms after it (100 ms were left at the pause).
    const std::vector<double> expected{0, 0, 7, 10, 10, 4, 0, 0, 4, 6, 0, 0};
    // Samples 3 to 5 hold running seconds and the sixth the clicks before the pause. The seventh
    // and eighth cover the pause, the ninth and tenth the run after Resume, and the last two the
    // stop.
    std::vector<double> got;
    for (const auto& sample : samples) got.push_back(sample.clicks);
    EXPECT_EQ(got, expected) << "countdown, running, paused, running again, stopped";
    std::size_t before = 0;
    // Each sample must equal the presses since the one before, so no click is charted twice or
    // lost.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].clicks, static_cast<double>(samples[i].pressesSoFar - before))
            << "sample " << i << " is the clicks made since the one before";
        before = samples[i].pressesSoFar;
    }
    EXPECT_EQ(vm->cps(), 0) << "idle";
}

// An idle window is not woken every second for nothing: once the chart is flat the timer stops, and the next
// start sets it going again. A Reset still zeroes the chart, in any state.
TEST_F(RunControlTest, TheChartTimerStopsWhenIdleAndFlatAndRunsAgainWithTheNextStart) {
    // Ticks at 300, 400 and 500 ms reach the maximum, so the run completes inside its first
    // second.
    vm->editConfig([](ClickConfig& c) { c.maxClicks = 3; });
    startAndPassCountdown();
    rig.advance(300ms + 200ms);
    ASSERT_EQ(vm->status(), "Stopped");
    // The next sample carries the run's three clicks even though it is taken while idle.
    rig.advance(1s);
    ASSERT_EQ(vm->cpsHistory().back(), 3.0) << "the run's clicks, in the second it ended";
    int figures = 0;
    // statisticsChanged counts the figures alone, apart from the chart.
    const auto countingFigures =
        QObject::connect(vm.get(), &AutoClickerViewModel::statisticsChanged, [&] { ++figures; });
    // 29 more samples shift the 3 from the last of the 30 slots to the first.
    rig.advance(29s);
    ASSERT_EQ(vm->cpsHistory()[0], 3.0);
    EXPECT_EQ(figures, 0) << "while the chart falls back, the figures stay as they are and are not published again";
    QObject::disconnect(countingFigures);

    int published = 0;
    const auto counting = QObject::connect(vm.get(), &AutoClickerViewModel::changed, [&] { ++published; });
    // One more sample pushes the 3 out, leaving all zeros.
    rig.advance(1s);
    EXPECT_EQ(vm->cpsHistory(), std::vector<double>(30, 0.0));
    EXPECT_EQ(published, 1) << "the last tick: the chart alone, the speed has read 0 since the first idle tick";
    // A minute without a publication shows the timer has stopped.
    rig.advance(60s);
    EXPECT_EQ(published, 1) << "idle and flat: nothing more to publish";
    QObject::disconnect(counting);

    std::size_t samples = 0;
    QObject::connect(vm.get(), &AutoClickerViewModel::cpsHistoryChanged, [&] { ++samples; });
    // The next Start sets the timer going again from the press, countdown included.
    vm->startClicking();
    rig.advance(5s);
    EXPECT_EQ(samples, 5u) << "a sample a second again, from the start on";
    // Reset zeroes the chart during the countdown as well.
    vm->resetStats();
    EXPECT_EQ(vm->cpsHistory(), std::vector<double>(30, 0.0));
}

// At 1 ms the engine's reports come at a bounded pace: the figures change some twenty times a second instead
// of a thousand, and the run's exact totals are there before it reads "Stopped".
TEST_F(RunControlTest, AFastRunsFiguresFollowAtABoundedPaceAndItsFinalTotalsComeBeforeStopped) {
    vm->settingsManager().setPlaySound(true);
    vm->editConfig([](ClickConfig& c) {
        // A first tick at 300 ms, then one click per millisecond, reaches 1000 clicks at 1299 ms,
        // within the 1.3 s advanced.
        c.intervalMilliseconds = 1;
        c.maxClicks = 1000;
    });
    startAndPassCountdown();
    int updates = 0;
    std::int64_t totalAtStopped = -1;
    QObject::connect(vm.get(), &AutoClickerViewModel::statisticsChanged, [&] { ++updates; });
    // The total is taken as the Stopped phase is published, to show the final totals arrived
    // first.
    QObject::connect(vm.get(), &AutoClickerViewModel::runPhaseChanged, [&] {
        if (vm->status() == "Stopped") totalAtStopped = vm->totalClicks();
    });
    const std::size_t soundsBefore = rig.sounds->playbacks().size();

    rig.advance(300ms + 1s);
    ASSERT_EQ(rig.presses().size(), 1000u);
    EXPECT_EQ(totalAtStopped, 1000);
    EXPECT_EQ(vm->remainingClicks(), 0);
    // One update per report pace across the run's second, plus two. A 50 ms pace, for instance,
    // would allow 20 + 2 = 22.
    const int bound = static_cast<int>(1000ms / ClickEngine::kReportPace) + 2;
    EXPECT_LE(updates, bound);
    EXPECT_GE(updates, bound - 4) << "the figures keep following the run";
    // Sounds follow reports, so they share the same bound, yet at least one must play.
    const std::size_t sounds = rig.sounds->playbacks().size() - soundsBefore;
    EXPECT_LE(sounds, static_cast<std::size_t>(bound));
    EXPECT_GE(sounds, 1u);
    ASSERT_EQ(vm->historyManager().historyRecords().size(), 1u);
    EXPECT_EQ(vm->historyManager().historyRecords()[0].totalClicks, 1000);

    // Two more seconds let the chart sample the run's last second before the samples are summed.
    rig.advance(2s);
    double charted = 0;
    for (const double sample : vm->cpsHistory()) charted += sample;
    EXPECT_EQ(charted, 1000.0) << "the chart's samples add up to the run's clicks";
}

// One report of the engine is one store of the statistics, and so one refresh of a screen that redraws as a whole.
TEST_F(RunControlTest, OneReportIsOneChangeOfTheStatistics) {
    // The count starts after the countdown, so only the first tick's report is seen.
    startAndPassCountdown();
    int statistics = 0;
    int changes = 0;
    QObject::connect(vm.get(), &AutoClickerViewModel::statisticsChanged, [&] { ++statistics; });
    QObject::connect(vm.get(), &AutoClickerViewModel::changed, [&] { ++changes; });
    rig.advance(300ms);
    ASSERT_EQ(rig.presses().size(), 1u) << "the first tick";
    EXPECT_EQ(statistics, 1);
    EXPECT_EQ(changes, 1);
    // The 0.3 is the 300 ms from the countdown's end to the first tick.
    EXPECT_EQ(vm->statistics(), (RunStatistics{1, 0.3, 1, 0}));
}

// From the pace on every tick is reported: one sound per report, a double click's two clicks included.
TEST_F(RunControlTest, ARunAtThePaceOrSlowerReportsEveryTickWithASoundEach) {
    vm->settingsManager().setPlaySound(true);
    // A double click's two clicks are one tick and one report, so they get one sound, not two.
    for (const ClickType type : {ClickType::left, ClickType::doubleClick}) {
        SCOPED_TRACE(displayText(type));
        vm->editConfig([&](ClickConfig& c) {
            // With the interval at exactly the pace, every tick is reported on its own.
            c.intervalMilliseconds = ClickEngine::kReportPace.count();
            c.clickType = type;
        });
        startAndPassCountdown();
        int updates = 0;
        const auto connection =
            QObject::connect(vm.get(), &AutoClickerViewModel::statisticsChanged, [&] { ++updates; });
        const std::size_t soundsBefore = rig.sounds->playbacks().size();
        // A first tick at 300 ms and 19 more at the pace make 20 ticks and 20 reports.
        rig.advance(300ms + 19 * ClickEngine::kReportPace);
        EXPECT_EQ(updates, 20);
        EXPECT_EQ(rig.sounds->playbacks().size() - soundsBefore, 20u);
        EXPECT_EQ(vm->totalClicks(), type == ClickType::doubleClick ? 40 : 20);
        // Disconnect and stop before the next type, so its counts begin on a fresh run.
        QObject::disconnect(connection);
        vm->stopClicking();
        rig.drain();
    }
}

// An imported configuration may carry numbers no control produces; a run on it must neither crash nor hang,
// and its record must stay storable.
TEST_F(RunControlTest, RunsOnAbsurdConfigurationValuesStayBounded) {
    // The extremes of each number type, which no control would produce.
    constexpr double kHuge = std::numeric_limits<double>::max();
    constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        std::function<void(ClickConfig&)> edit;
    } cases[] = {
        {"interval parts at the integer limit",
         [](ClickConfig& c) { c.intervalHours = c.intervalMinutes = c.intervalSeconds = kMaxInt; }},
        {"negative interval parts", [](ClickConfig& c) { c.intervalSeconds = c.intervalMilliseconds = -kMaxInt; }},
        {"maximum clicks at the integer limit", [](ClickConfig& c) { c.maxClicks = kMaxInt; }},
        {"points far outside every screen",
         [](ClickConfig& c) {
             // One point at the extremes of the double range, positive and negative.
             c.fixedCoordinates = {{kHuge, -kHuge}};
         }},
        {"huge radius jitter",
         [](ClickConfig& c) {
             c.randomizeRadius = true;
             c.randomRadius = kHuge;
         }},
        {"huge interval jitter",
         [](ClickConfig& c) {
             c.randomizeInterval = true;
             c.intervalRandomRangeMs = kHuge;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the quick configuration, so no extreme value carries into
        // the next.
        vm->setConfig(quickConfig());
        const int writes = rig.settingsWrites();
        vm->editConfig(c.edit);
        // editConfig must still write the settings once with these values.
        EXPECT_EQ(rig.settingsWrites(), writes + 1) << "the settings stay storable";
        const std::size_t before = rig.presses().size();
        startAndPassCountdown();
        // One second after the countdown covers the first tick.
        rig.advance(1s);
        EXPECT_GT(rig.presses().size(), before) << "the first tick clicks";
        vm->stopClicking();
        rig.drain();
        EXPECT_EQ(vm->status(), "Stopped");
        EXPECT_FALSE(vm->isRunning());
        // The average must stay finite whatever interval and elapsed time the run had.
        EXPECT_TRUE(std::isfinite(vm->averageIntervalMs()));
        EXPECT_EQ(vm->cpsHistory().size(), 30u);
    }
    // Records from every case accumulate, and each must hold finite numbers.
    for (const auto& record : vm->historyManager().historyRecords()) {
        EXPECT_TRUE(std::isfinite(record.duration));
        EXPECT_TRUE(std::isfinite(record.averageIntervalMs));
    }
}

}  // namespace
}  // namespace clicktrove::testing
