#include "session/macro_controller.hpp"

#include "engine/macro_player.hpp"
#include "engine/model_json.hpp"
#include "platform/clock.hpp"
#include "platform/file_chooser.hpp"
#include "platform/file_in_place_write.hpp"
#include "platform/file_read.hpp"
#include "services/analytics_manager.hpp"
#include "services/audio_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/auto_clicker_view_model.hpp"

#include <array>
#include <cmath>

namespace clicktrove {

namespace {

ClickType clickTypeOf(platform::MouseButtonPress::Button button) {
    switch (button) {
        case platform::MouseButtonPress::Button::left:
            return ClickType::left;
        case platform::MouseButtonPress::Button::right:
            return ClickType::right;
        case platform::MouseButtonPress::Button::middle:
        case platform::MouseButtonPress::Button::other:
            break;
    }
    return ClickType::middle;
}

}  // namespace

MacroController::MacroController(AutoClickerViewModel& viewModel, MacroPlayer& player)
    : viewModel_(viewModel), player_(player) {}

MacroController::~MacroController() {
    if (macroMonitor_) viewModel_.services_.mouseMonitor->removeMonitor(*macroMonitor_);
    player_.stop();
}

void MacroController::startMacroRecording() {
    if (viewModel_.isRecordingMacro_) return;
    viewModel_.services_.analytics->track(AnalyticsManager::kStartMacroRecording);
    viewModel_.setIsRecordingMacro(true);
    viewModel_.setRecordedClicks({});
    macroStartTime_ = viewModel_.services_.clock->now();
    macroMonitor_ = viewModel_.services_.mouseMonitor->addMonitor(
        [weak = weak_from_this()](const platform::MouseButtonPress& press) {
            if (auto self = weak.lock()) self->recordMacroEvent(press);
        });
}

void MacroController::stopMacroRecording() {
    if (!viewModel_.isRecordingMacro_) return;
    viewModel_.setIsRecordingMacro(false);
    if (macroMonitor_) viewModel_.services_.mouseMonitor->removeMonitor(*macroMonitor_);
    macroMonitor_.reset();
}

void MacroController::recordMacroEvent(const platform::MouseButtonPress& press) {
    if (!macroStartTime_) return;
    // A macro is the user's own clicks: those of a run clicking meanwhile, or of a macro playing, stay out, and so
    // do the presses that drive the recorder itself (the one on Stop Recording would otherwise end every macro).
    if (press.postedByThisProgram || viewModel_.isOnRecorderControls(press.point)) return;
    const Date now = viewModel_.services_.clock->now();
    const double delay = std::chrono::duration<double>(now - *macroStartTime_).count();
    // The monitor reports global coordinates already (top-left origin, y down): nothing to flip.
    ClickRecord record(ScreenPoint{press.point.x, press.point.y}, clickTypeOf(press.button), now, delay);
    // Appended even when the recording stops in between: a press just before the stop still counts.
    viewModel_.services_.mainQueue->post([weak = weak_from_this(), record = std::move(record)] {
        auto self = weak.lock();
        if (!self) return;
        auto clicks = self->viewModel_.recordedClicks_;
        clicks.push_back(record);
        self->viewModel_.setRecordedClicks(std::move(clicks));
    });
}

void MacroController::playMacro() {
    if (viewModel_.isRecordingMacro_ || viewModel_.isPlayingMacro_ || viewModel_.recordedClicks_.empty()) return;
    viewModel_.setIsPlayingMacro(true);
    const std::uint64_t playback = ++playback_;
    MacroPlayer::Options options;
    // Taken at the start, as a run takes its configuration.
    if (viewModel_.config_.edgeStopEnabled) {
        options.stopsHere = [&input = *viewModel_.services_.mouseInput] { return isCursorInMainScreenCorner(input); };
    }
    options.played = [weak = weak_from_this(), playback](std::int64_t) {
        if (auto self = weak.lock()) self->stepsPlayed(playback);
    };
    options.ended = [weak = weak_from_this(), playback] {
        if (auto self = weak.lock()) self->playbackEnded(playback);
    };
    player_.play(viewModel_.recordedClicks_, std::move(options));
}

void MacroController::stepsPlayed(std::uint64_t playback) {
    if (playback != playback_ || !viewModel_.isPlayingMacro_) return;
    // One sound per report, however many steps it tells of (a dense macro's come together).
    SettingsManager& settings = viewModel_.settingsManager();
    if (settings.playSound()) viewModel_.services_.audio->playSound(settings.soundName(), settings.soundVolume());
}

void MacroController::playbackEnded(std::uint64_t playback) {
    if (playback == playback_) stopMacroPlayback();
}

void MacroController::stopMacroPlayback() {
    if (!viewModel_.isPlayingMacro_) return;
    // The posting ends before anything is shown.
    player_.stop();
    viewModel_.setIsPlayingMacro(false);
}

bool MacroController::isCursorInMainScreenCorner(platform::MouseInput& input) {
    const auto cursor = input.cursorPosition();
    if (!cursor) return false;
    const auto screens = input.screens();
    if (screens.empty()) return false;
    // Only the primary monitor counts here, unlike the engine's corner stop, which tests every monitor.
    const platform::ScreenRect& f = screens.front();
    const std::array<platform::GlobalPoint, 4> corners{{
        {f.minX(), f.minY()},
        {f.maxX(), f.minY()},
        {f.minX(), f.maxY()},
        {f.maxX(), f.maxY()},
    }};
    for (const auto& corner : corners) {
        if (std::hypot(cursor->x - corner.x, cursor->y - corner.y) <= kCornerDistance) return true;
    }
    return false;
}

void MacroController::exportMacro() {
    if (viewModel_.recordedClicks_.empty()) return;
    viewModel_.services_.mainQueue->post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        const auto path =
            self->viewModel_.services_.fileChooser->chooseSaveFile({.title = "Export Macro Recording",
                                                                    .proposedName = "macro_recording.json",
                                                                    .kind = platform::FileKind::json});
        if (!path) return;
        // The list as it is now, after the dialog.
        std::string reason;
        const auto text = toPrettyJsonText(self->viewModel_.recordedClicks_, &reason);
        if (text && platform::writeFileInPlace(*path, *text, &reason)) return;
        self->viewModel_.showFileProblem(FileNoticeSubject::macroExport,
                                         {platform::FileProblem::Kind::notSaved, *path, {}, reason});
    });
}

void MacroController::importMacro() {
    viewModel_.services_.mainQueue->post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        const auto path = self->viewModel_.services_.fileChooser->chooseOpenFile(
            {.title = "Import Macro Recording", .kind = platform::FileKind::json});
        if (!path) return;
        const auto read = platform::readRegularFile(*path);
        std::optional<std::vector<ClickRecord>> clicks;
        if (read.ok()) clicks = fromJsonText<std::vector<ClickRecord>>(read.contents);
        if (!clicks) {
            const std::string reason = read.ok()                                            ? "not a macro recording"
                                       : read.status == platform::FileRead::Status::missing ? "the file is gone"
                                                                                            : read.reason;
            self->viewModel_.showFileProblem(FileNoticeSubject::macroImport,
                                             {platform::FileProblem::Kind::notRead, *path, {}, reason});
            return;
        }
        self->viewModel_.setRecordedClicks(std::move(*clicks));
    });
}

}  // namespace clicktrove
