/*
 * Builds and owns the services the window needs (permissions, click engine, shortcuts, settings,
 * presets, history, recorder) and the macro and run controllers built on them. Their state is
 * re-published as this object's own signals, each followed by changed(). It keeps the
 * configuration being edited, the active preset, the preset configuration it is compared with, and
 * the toast message. Every edit goes through syncConfig to the run controller, the settings and
 * the modified flag. File problems from all services go through showFileProblem and tellFailure,
 * which hold them back until construction ends and then show them together as one toast.
 */
#include "session/auto_clicker_view_model.hpp"

#include "engine/click_engine.hpp"
#include "engine/model_json.hpp"
#include "platform/clock.hpp"
#include "platform/log_sink.hpp"
#include "platform/secure_random.hpp"
#include "services/analytics_manager.hpp"
#include "services/coordinate_recorder.hpp"
#include "services/history_manager.hpp"
#include "services/menu_bar_manager.hpp"
#include "services/permission_manager.hpp"
#include "services/profile_manager.hpp"
#include "services/settings_manager.hpp"
#include "services/storage_manager.hpp"
#include "session/macro_controller.hpp"
#include "session/run_controller.hpp"

#include <QPointer>
#include <algorithm>

namespace clicktrove {

namespace {

// Without an engine queue the engine is built with the mouse input and main queue only; with one,
// it also gets the clock and a random source, which falls back to SecureRandom when none was
// given.
std::unique_ptr<ClickEngine> makeEngine(const ViewModelServices& s) {
    if (!s.engineQueue) return std::make_unique<ClickEngine>(*s.mouseInput, *s.mainQueue);
    platform::RandomSource& random = s.random ? *s.random : platform::SecureRandom::instance();
    return std::make_unique<ClickEngine>(*s.mouseInput, *s.mainQueue, *s.engineQueue, *s.clock, random);
}

}  // namespace

AutoClickerViewModel::AutoClickerViewModel(ViewModelServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), config_(services_.clock->now()) {
    // Whether a check hangs is judged on the system clock, not the program's: the check runs on a thread of its
    // own, which a test's clock does not drive, and minutes of a test's time pass in a moment.
    permissionManager_ =
        std::make_unique<PermissionManager>(services_.inputPermission, *services_.mainQueue, *services_.urlOpener);
    clickEngine_ = makeEngine(services_);
    shortcutManager_ = std::make_unique<ShortcutManager>(*services_.keyMonitor, *services_.mainQueue);
    // Each manager gets a callback bound to its own subject, so a notice names the file it
    // concerns. The raw `this` capture relies on the managers being owned by this object.
    const auto problemsOf = [this](FileNoticeSubject subject) {
        return [this, subject](const platform::FileProblem& problem) { showFileProblem(subject, problem); };
    };
    settingsManager_ = std::make_unique<SettingsManager>(SettingsManager::Services{
        *services_.standardDefaults, *services_.loginItem, *services_.activationPolicy, *services_.analytics,
        services_.log, *services_.clock, problemsOf(FileNoticeSubject::settings),
        [this](bool wanted, const std::string& reason) { tellFailure(loginItemNoticeText(wanted, reason)); }});
    profileManager_ =
        std::make_unique<ProfileManager>(*services_.storage, *services_.clock, problemsOf(FileNoticeSubject::presets));
    historyManager_ =
        std::make_unique<HistoryManager>(*services_.storage, *services_.clock, problemsOf(FileNoticeSubject::history));
    coordinateRecorder_ =
        std::make_unique<CoordinateRecorder>(*services_.mainQueue, *services_.mouseInput, *services_.audio);

    macro_ = std::make_shared<MacroController>(MacroController::Services{
        *services_.mainQueue, *services_.clock, *services_.mouseInput, *services_.mouseMonitor, *services_.fileChooser,
        *clickEngine_, *services_.analytics, *services_.audio, *settingsManager_,
        [this](FileNoticeSubject subject, const platform::FileProblem& problem) { showFileProblem(subject, problem); },
        [this](const platform::GlobalPoint& point) { return isOnRecorderControls(point); }});
    // The menu bar is handed over as a getter, not a pointer, because menuBarManager_ is set later
    // and may be replaced by setMenuBarManager.
    run_ = std::make_shared<RunController>(RunController::Services{
        *services_.mainQueue, *clickEngine_, *macro_, *permissionManager_, *shortcutManager_, *services_.keyMonitor,
        *settingsManager_, *historyManager_, *services_.analytics, *services_.audio, services_.notifications,
        [this] { return menuBarManager_.get(); }, [this](const QString& notice) { showFailureToast(notice); }});

    // What the controllers own is shown here: each of their stores is one signal of its own and one changed().
    const auto show = [this](auto* source, auto sourceSignal, auto ownSignal) {
        // Connected in this order, so a receiver of changed() sees the specific signal already
        // sent.
        connect(source, sourceSignal, this, ownSignal);
        connect(source, sourceSignal, this, &AutoClickerViewModel::changed);
    };
    show(run_.get(), &RunController::phaseChanged, &AutoClickerViewModel::runPhaseChanged);
    show(run_.get(), &RunController::statisticsChanged, &AutoClickerViewModel::statisticsChanged);
    show(run_.get(), &RunController::cpsHistoryChanged, &AutoClickerViewModel::cpsHistoryChanged);
    show(macro_.get(), &MacroController::isRecordingMacroChanged, &AutoClickerViewModel::isRecordingMacroChanged);
    show(macro_.get(), &MacroController::recordedClicksChanged, &AutoClickerViewModel::recordedClicksChanged);
    show(macro_.get(), &MacroController::isPlayingMacroChanged, &AutoClickerViewModel::isPlayingMacroChanged);
    // Forwarded alone, without changed(), as a refused start changes none of the published values.
    connect(run_.get(), &RunController::startRefused, this, &AutoClickerViewModel::startRefused);

    // The main window shows the permission screen from this flag; it observes only the view model.
    connect(permissionManager_.get(), &PermissionManager::hasAccessibilityPermissionChanged, this,
            &AutoClickerViewModel::changed);

    // The remembered configuration is set before restoreLastActivePreset runs, which then keeps it
    // and only compares it with the preset.
    if (settingsManager_->rememberLastConfig()) setConfig(settingsManager_->lastConfig());
    clickEngine_->setDelegate(run_);
    // The shortcut callback outlives nothing: once this object is destroyed, the QPointer is null
    // and the action is dropped.
    run_->setupShortcuts([weak = QPointer<AutoClickerViewModel>(this)](ShortcutManager::Action action) {
        if (weak) weak->handleShortcutAction(action);
    });
    run_->startGraphTimer();
    restoreLastActivePreset();

    // After the reset, tellFailure shows each later problem at once. Everything gathered during
    // construction, including anything restoreLastActivePreset caused, comes out as one toast with
    // one problem per line.
    const QStringList problems = std::move(*startupProblems_);
    startupProblems_.reset();
    if (!problems.isEmpty()) showFailureToast(problems.join(QLatin1Char('\n')));
}

AutoClickerViewModel::~AutoClickerViewModel() {
    // The graph timer is stopped before the macro controller goes, so it does not fire into a
    // half-destroyed run.
    run_->stopGraphTimer();
    // The macro controller goes first: it removes its monitor and ends a playback under way.
    macro_.reset();
    // Reports already queued by the engine find no delegate once the controller is gone.
    clickEngine_->setDelegate({});
}

RunPhase AutoClickerViewModel::runPhase() const {
    return run_->phase();
}
QString AutoClickerViewModel::status() const {
    return run_->status();
}
bool AutoClickerViewModel::isRunning() const {
    return run_->isRunning();
}
bool AutoClickerViewModel::isPaused() const {
    return run_->isPaused();
}
const RunStatistics& AutoClickerViewModel::statistics() const {
    return run_->statistics();
}
const std::vector<double>& AutoClickerViewModel::cpsHistory() const {
    return run_->cpsHistory();
}
bool AutoClickerViewModel::isRecordingMacro() const {
    return macro_->isRecordingMacro();
}
const std::vector<ClickRecord>& AutoClickerViewModel::recordedClicks() const {
    return macro_->recordedClicks();
}
bool AutoClickerViewModel::isPlayingMacro() const {
    return macro_->isPlayingMacro();
}

double AutoClickerViewModel::averageIntervalMs() const {
    return run_->averageIntervalMs();
}

std::int64_t AutoClickerViewModel::statisticsMaxClicks() const {
    // While a run is shown, its own limit counts: a limit edited mid-run does not change the
    // statistics of the run already going.
    const ClickConfig* running = run_->shownRunConfig();
    return running ? running->maxClicks : config_.maxClicks;
}

void AutoClickerViewModel::setMenuBarManager(std::unique_ptr<MenuBarManager> manager) {
    // The hand-over may come from one of the old menu's own items ("Show Control Panel" shows the window, which
    // wires a new menu): that menu and its action are still at work, so it goes at the next turn of the queue.
    if (menuBarManager_) {
        // The old menu is moved into a posted task that does nothing; it is destroyed with that
        // task on a later turn, after the current item's action has returned.
        services_.mainQueue->post([old = std::shared_ptr<MenuBarManager>(std::move(menuBarManager_))] {});
    }
    menuBarManager_ = std::move(manager);
    // A menu handed over during a run would otherwise offer Start until the next change of the run state.
    if (menuBarManager_) menuBarManager_->updateState(isRunning(), isPaused());
}

// --- configuration ---

void AutoClickerViewModel::setConfig(const ClickConfig& config) {
    // Both setters announce the change before syncConfig, so observers see the new configuration
    // before the run controller and settings are told.
    config_ = config;
    emit configChanged();
    emit changed();
    syncConfig();
}

void AutoClickerViewModel::editConfig(const std::function<void(ClickConfig&)>& edit) {
    // A null edit still announces and syncs the unchanged configuration.
    if (edit) edit(config_);
    emit configChanged();
    emit changed();
    syncConfig();
}

void AutoClickerViewModel::syncConfig() {
    run_->configurationEdited(config_);
    settingsManager_->setLastConfig(config_);
    updateConfigModified();
}

void AutoClickerViewModel::updateConfigModified() {
    // With no preset loaded there is nothing to compare with, so the configuration never counts as
    // modified.
    setIsConfigModified(loadedConfig_.has_value() && *loadedConfig_ != config_);
}

void AutoClickerViewModel::restoreLastActivePreset() {
    const auto id = services_.storage->lastActivePresetId();
    if (!id) return;
    const auto& presets = profileManager_->presets();
    const auto it = std::find_if(presets.begin(), presets.end(), [&](const ClickPreset& p) { return p.id == *id; });
    // A stored id that no preset has any longer restores nothing; the stored id is left as it is.
    if (it == presets.end()) return;
    const ClickPreset preset = *it;
    // Remembered, the configuration is the one the user left, edits made after loading the preset included: it
    // stays, and the preset is what it is compared with. Otherwise the preset's configuration comes back.
    if (!settingsManager_->rememberLastConfig()) setConfig(preset.config);
    setActivePreset(preset.id, preset.name);
    // Set after setConfig, whose own updateConfigModified still compared with the previous preset;
    // the call below corrects the flag.
    loadedConfig_ = preset.config;
    updateConfigModified();
}

// --- notices and presets ---

void AutoClickerViewModel::showToast(const QString& message) {
    showNotice(message, false);
}

void AutoClickerViewModel::showFailureToast(const QString& message) {
    showNotice(message, true);
}

void AutoClickerViewModel::showFileProblem(FileNoticeSubject subject, const platform::FileProblem& problem) {
    const QString text = fileNoticeText(subject, problem);
    // The log gets the same text as the notice, prefixed so that it can be told apart from other
    // lines.
    if (services_.log) services_.log->write("Clicktrove: " + text.toStdString());
    tellFailure(text);
}

void AutoClickerViewModel::tellFailure(const QString& text) {
    // While startupProblems_ is engaged (during construction), notices are gathered instead of
    // shown, so one toast does not replace another before the window exists.
    if (startupProblems_) {
        startupProblems_->append(text);
    } else {
        showFailureToast(text);
    }
}

QString AutoClickerViewModel::loginItemNoticeText(bool wanted, const std::string& reason) {
    QString text = wanted ? QStringLiteral("Launch at Login could not be turned on")
                          : QStringLiteral("Launch at Login could not be turned off");
    if (!reason.empty()) text += QStringLiteral(": ") + QString::fromStdString(reason);
    return text;
}

platform::FileProblemReport AutoClickerViewModel::fileProblemReport(FileNoticeSubject subject) {
    // The QPointer lets a report arriving after destruction do nothing instead of touching a dead
    // object.
    return [self = QPointer<AutoClickerViewModel>(this), subject](const platform::FileProblem& problem) {
        if (self) self->showFileProblem(subject, problem);
    };
}

void AutoClickerViewModel::showNotice(const QString& message, bool failure) {
    toastIsFailure_ = failure;
    setToastMessage(message);
    // The timer clears the toast only when the same message is still shown: a later toast with
    // different text stays for its own full duration.
    services_.mainQueue->postAfter(failure ? kFailureToastDuration : kToastDuration,
                                   [self = QPointer<AutoClickerViewModel>(this), message] {
                                       if (self && self->toastMessage_ && *self->toastMessage_ == message) {
                                           self->setToastMessage(std::nullopt);
                                       }
                                   });
}

void AutoClickerViewModel::loadPreset(const ClickPreset& preset) {
    // setConfig has compared with the old loaded configuration; the loaded one is replaced and the
    // flag is forced to false.
    setConfig(preset.config);
    setActivePreset(preset.id, preset.name);
    loadedConfig_ = preset.config;
    setIsConfigModified(false);
    services_.storage->setLastActivePresetId(preset.id);
    showToast(QStringLiteral("Loaded preset '%1'").arg(QString::fromStdString(preset.name)));
}

void AutoClickerViewModel::saveAsNewPreset(const std::string& name) {
    services_.analytics->track(AnalyticsManager::kSavePresetAsNew);
    profileManager_->addPreset(name, config_);
    // Read right after addPreset, before anything else can save and overwrite the result.
    const bool written = profileManager_->lastSaveSucceeded();
    // The list can be empty after a failed add; then no preset becomes active and no toast is
    // shown.
    if (profileManager_->presets().empty()) return;
    // The new preset is taken to be the last one in the list.
    const ClickPreset& added = profileManager_->presets().back();
    setActivePreset(added.id, added.name);
    loadedConfig_ = config_;
    setIsConfigModified(false);
    services_.storage->setLastActivePresetId(added.id);
    const QString quoted = QString::fromStdString(name);
    if (written) {
        showToast(QStringLiteral("Saved settings as new preset '%1'").arg(quoted));
    } else {
        showFailureToast(QStringLiteral("Failed to save preset '%1'").arg(quoted));
    }
}

void AutoClickerViewModel::saveChangesToActivePreset() {
    if (!activePresetId_) return;
    const auto withActiveId = [this](const ClickPreset& p) { return p.id == *activePresetId_; };
    const auto& before = profileManager_->presets();
    const auto it = std::find_if(before.begin(), before.end(), withActiveId);
    if (it == before.end()) return;
    const std::string name = it->name;
    // The one preset, not the whole list: another copy of the program may have changed the others meanwhile,
    // or deleted this one, which then is not saved.
    profileManager_->replaceConfig(*activePresetId_, config_);
    const auto& after = profileManager_->presets();
    // Counts as written only when the preset is still listed after the replace (another copy may
    // have deleted it) and the save itself succeeded.
    const bool written = std::any_of(after.begin(), after.end(), withActiveId) && profileManager_->lastSaveSucceeded();
    // The loaded configuration and the flag are updated even when the save failed; only the toast
    // tells the two cases apart.
    loadedConfig_ = config_;
    setIsConfigModified(false);
    const QString quoted = QString::fromStdString(name);
    if (written) {
        showToast(QStringLiteral("Saved changes to '%1'").arg(quoted));
    } else {
        showFailureToast(QStringLiteral("Failed to save changes to '%1'").arg(quoted));
    }
}

// --- run control and macros ---

void AutoClickerViewModel::startClicking() {
    run_->startClicking(config_);
}
void AutoClickerViewModel::stopClicking() {
    run_->stopClicking();
}
void AutoClickerViewModel::pauseClicking() {
    run_->pauseClicking();
}
void AutoClickerViewModel::resumeClicking() {
    run_->resumeClicking();
}
void AutoClickerViewModel::resetStats() {
    run_->resetStats();
}
void AutoClickerViewModel::handleShortcutAction(ShortcutManager::Action action) {
    switch (action) {
        case ShortcutManager::Action::start:
            startClicking();
            break;
        case ShortcutManager::Action::stop:
            stopClicking();
            break;
        case ShortcutManager::Action::pause:
            pauseClicking();
            break;
        case ShortcutManager::Action::resume:
            resumeClicking();
            break;
        case ShortcutManager::Action::reset:
            resetStats();
            break;
    }
}
void AutoClickerViewModel::emergencyStop() {
    run_->emergencyStop();
}
void AutoClickerViewModel::applicationWillTerminate() {
    run_->applicationWillTerminate();
}
void AutoClickerViewModel::endMacroPostingAtOnce() {
    // Goes straight to the engine, past the macro controller, so posting stops without the
    // controller's own stop steps.
    clickEngine_->stopPlayback();
}
void AutoClickerViewModel::startMacroRecording() {
    macro_->startMacroRecording();
}
void AutoClickerViewModel::stopMacroRecording() {
    macro_->stopMacroRecording();
}
void AutoClickerViewModel::playMacro() {
    macro_->playMacro(config_);
}
void AutoClickerViewModel::stopMacroPlayback() {
    macro_->stopMacroPlayback();
}
void AutoClickerViewModel::exportMacro() {
    macro_->exportMacro();
}
void AutoClickerViewModel::importMacro() {
    macro_->importMacro();
}

// --- published stores ---

template <class T>
void AutoClickerViewModel::publish(T& field, T value, void (AutoClickerViewModel::*signal)()) {
    // The value is stored before either signal, so a receiver reading it from a slot sees the new
    // value.
    field = std::move(value);
    emit(this->*signal)();
    emit changed();
}

void AutoClickerViewModel::setToastMessage(std::optional<QString> value) {
    publish(toastMessage_, std::move(value), &AutoClickerViewModel::toastMessageChanged);
}
void AutoClickerViewModel::setIsConfigModified(bool value) {
    publish(isConfigModified_, value, &AutoClickerViewModel::isConfigModifiedChanged);
}

void AutoClickerViewModel::setActivePreset(const Uuid& id, const std::string& name) {
    // The id signal is sent before the name is stored, so a receiver of activePresetIdChanged
    // still reads the previous name.
    activePresetId_ = id;
    emit activePresetIdChanged();
    activePresetName_ = name;
    emit activePresetNameChanged();
    emit changed();
}

}  // namespace clicktrove
