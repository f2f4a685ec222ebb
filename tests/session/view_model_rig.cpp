/*
 * Builds the view model's test harness: every service is a fake, and all of them run on one shared
 * fake clock. services() wires the rig's own members into a ViewModelServices, and make() builds a
 * view model from it and waits for the permission check to answer. advance() and drain() step fake
 * time and run what the main queue and the engine's queue post, in a fixed order.
 * startEngineRun(), report() and reportStopped() then speak to the view model through the engine's
 * delegate, as the engine itself would.
 */
#include "session/view_model_rig.hpp"

#include "engine/click_engine.hpp"
#include "services/permission_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/run_controller.hpp"

#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace clicktrove::testing {

using namespace std::chrono_literals;

ViewModelRig::ViewModelRig() {
    permission->setAnswer(true);
    auto transport = std::make_unique<platform::FakeNotificationTransport>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards; tests
    // keep scripting the transport through it while NotificationManager owns it.
    notificationTransport = transport.get();
    notifications = std::make_unique<NotificationManager>(std::move(transport), log);
    notificationTransport->answerCheck(true);
}

ViewModelRig::~ViewModelRig() = default;

ViewModelServices ViewModelRig::services() {
    ViewModelServices s;
    s.mainQueue = ViewModelServices::borrow<platform::MainQueue>(mainQueue);
    s.clock = ViewModelServices::borrow<const platform::Clock>(clock);
    s.mouseInput = ViewModelServices::borrow<platform::MouseInput>(mouse);
    s.engineQueue = ViewModelServices::borrow<platform::WorkQueue>(engineQueue);
    s.inputPermission = permission;
    s.urlOpener = ViewModelServices::borrow<platform::UrlOpener>(urlOpener);
    s.keyMonitor = ViewModelServices::borrow<platform::KeyPressMonitor>(keys);
    s.mouseMonitor = ViewModelServices::borrow<platform::MouseButtonMonitor>(buttons);
    s.fileChooser = ViewModelServices::borrow<platform::FileChooser>(chooser);
    s.standardDefaults = ViewModelServices::borrow<platform::UserDefaults>(defaults);
    s.loginItem = ViewModelServices::borrow<platform::LoginItem>(loginItem);
    s.activationPolicy = ViewModelServices::borrow<platform::ActivationPolicy>(activationPolicy);
    s.log = log;
    s.storage = ViewModelServices::borrow(storage);
    s.analytics = ViewModelServices::borrow(analytics);
    s.audio = ViewModelServices::borrow(audio);
    // The lambda captures `this` and reads `notifications` only when it is called, so the rig must
    // outlive every view model made from these services.
    s.notifications = [this]() -> NotificationManager& { return *notifications; };
    return s;
}

std::unique_ptr<AutoClickerViewModel> ViewModelRig::make() {
    auto vm = std::make_unique<AutoClickerViewModel>(services());
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a void function; on a timeout
    // the view model is still returned.
    EXPECT_TRUE(waitForPermission(*vm, permission->inputMayBePosted()));
    return vm;
}

void ViewModelRig::advance(std::chrono::nanoseconds delta) {
    // The end is fixed once, and each step is at most 1 ms: a delta of 2.5 ms runs steps of 1, 1
    // and 0.5 ms. The loop ends only because the main queue's advance moves the shared clock.
    const auto end = clock.monotonicNow() + delta;
    // Work already posted runs at the starting time, before any time passes.
    drain();
    while (clock.monotonicNow() < end) {
        mainQueue.advance(std::min<std::chrono::nanoseconds>(1ms, end - clock.monotonicNow()));
        // A zero advance runs the engine ticks due at the time just reached, without moving the
        // clock further.
        engineQueue.advance(0ns);
        drain();
    }
}

void ViewModelRig::drain() {
    // The engine's queue may hand work back and forth with the main queue; settle both.
    while (mainQueue.drain() + engineQueue.runPending() > 0) {
    }
}

bool ViewModelRig::waitForPermission(AutoClickerViewModel& viewModel, bool expected) {
    // Generous: the worker thread answers on its own schedule on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The flag is checked before any sleep, so a view model whose flag already matches returns
    // true at once.
    while (viewModel.permissionManager().hasAccessibilityPermission() != expected) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        // The worker's answer reaches the view model through posted work, so each poll drains
        // before the flag is read again.
        drain();
    }
    return true;
}

int ViewModelRig::settingsWrites() const {
    return defaults.writeCount(SettingsManager::userDefaultsKey);
}

void ViewModelRig::startEngineRun(AutoClickerViewModel& viewModel) {
    viewModel.startClicking();
    advance(2s);
    // A fatal failure here leaves only this helper; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(viewModel.runController().engineRun().has_value()) << "the engine started";
}

namespace {

// What the engine reports to, for the run it reports of.
std::pair<std::shared_ptr<ClickEngineDelegate>, ClickRunId> reported(AutoClickerViewModel& viewModel) {
    auto delegate = viewModel.clickEngine().delegate().lock();
    const auto run = viewModel.runController().engineRun();
    EXPECT_TRUE(delegate && run) << "a run whose reports count";
    // With no run, the id falls back to 0; report() and reportStopped() check only the delegate
    // before calling it.
    return {std::move(delegate), run.value_or(0)};
}

}  // namespace

void ViewModelRig::report(AutoClickerViewModel& viewModel, std::int64_t totalClicks, std::int64_t cps,
                          std::int64_t remainingClicks, double elapsedTime) {
    const auto [delegate, run] = reported(viewModel);
    // The numbers go to the delegate unchecked, tagged with the current run's id, just as if the
    // engine had sent them.
    if (delegate) delegate->clickEngineDidUpdate(run, totalClicks, cps, remainingClicks, elapsedTime);
}

void ViewModelRig::reportStopped(AutoClickerViewModel& viewModel, bool completed) {
    const auto [delegate, run] = reported(viewModel);
    if (delegate) delegate->clickEngineDidStop(run, completed);
}

std::vector<platform::MouseEvent> ViewModelRig::presses() const {
    std::vector<platform::MouseEvent> out;
    for (const auto& e : mouse.events()) {
        // Only button-down events are kept, in the order they were recorded.
        if (e.kind == platform::MouseEvent::Kind::buttonDown) out.push_back(e);
    }
    return out;
}

ClickConfig ViewModelTest::quickConfig() const {
    // Built from the rig's fake clock rather than wall time, so the configuration follows the
    // test's time.
    ClickConfig config(rig.clock.now());
    config.intervalSeconds = 0;
    config.intervalMilliseconds = 100;
    config.positionMode = ClickPositionMode::fixed;
    config.fixedCoordinates = {ScreenPoint{500, 400}};
    config.edgeStopEnabled = false;
    return config;
}

void ViewModelTest::startAndPassCountdown() {
    vm->startClicking();
    // The same two seconds as startEngineRun, but without the check that the engine has started.
    rig.advance(2s);
}

}  // namespace clicktrove::testing
