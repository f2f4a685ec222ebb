#include "session/macro_controller.hpp"

#include "engine/click_config.hpp"
#include "engine/click_engine.hpp"
#include "engine/model_json.hpp"
#include "engine/screen_corners.hpp"
#include "platform/chosen_file_write.hpp"
#include "platform/clock.hpp"
#include "platform/file_chooser.hpp"
#include "platform/file_read.hpp"
#include "platform/main_queue.hpp"
#include "services/analytics_manager.hpp"
#include "services/audio_manager.hpp"
#include "services/settings_manager.hpp"

#include <algorithm>
#include <span>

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

MacroController::MacroController(Services services) : s_(std::move(services)) {}

MacroController::~MacroController() {
    if (macroMonitor_) s_.mouseMonitor.removeMonitor(*macroMonitor_);
    s_.engine.stopPlayback();
}

void MacroController::setIsRecordingMacro(bool value) {
    isRecordingMacro_ = value;
    emit isRecordingMacroChanged();
}

void MacroController::setRecordedClicks(std::vector<ClickRecord> value) {
    recordedClicks_ = std::move(value);
    emit recordedClicksChanged();
}

void MacroController::setIsPlayingMacro(bool value) {
    isPlayingMacro_ = value;
    emit isPlayingMacroChanged();
}

void MacroController::startMacroRecording() {
    if (isRecordingMacro_) return;
    s_.analytics.track(AnalyticsManager::kStartMacroRecording);
    setIsRecordingMacro(true);
    setRecordedClicks({});
    macroStartTime_ = s_.clock.now();
    macroMonitor_ = s_.mouseMonitor.addMonitor([weak = weak_from_this()](const platform::MouseButtonPress& press) {
        if (auto self = weak.lock()) self->recordMacroEvent(press);
    });
}

void MacroController::stopMacroRecording() {
    if (!isRecordingMacro_) return;
    setIsRecordingMacro(false);
    if (macroMonitor_) s_.mouseMonitor.removeMonitor(*macroMonitor_);
    macroMonitor_.reset();
}

void MacroController::recordMacroEvent(const platform::MouseButtonPress& press) {
    if (!macroStartTime_) return;
    // A macro is the user's own clicks: those of a run clicking meanwhile, or of a macro playing, stay out, and so
    // do the presses that drive the recorder itself (the one on Stop Recording would otherwise end every macro).
    if (press.postedByThisProgram || (s_.isOnRecorderControls && s_.isOnRecorderControls(press.point))) return;
    const Date now = s_.clock.now();
    const double delay = std::chrono::duration<double>(now - *macroStartTime_).count();
    // The monitor reports global coordinates already (top-left origin, y down): nothing to flip.
    ClickRecord record(ScreenPoint{press.point.x, press.point.y}, clickTypeOf(press.button), now, delay);
    // Appended even when the recording stops in between: a press just before the stop still counts.
    s_.mainQueue.post([weak = weak_from_this(), record = std::move(record)] {
        auto self = weak.lock();
        if (!self) return;
        auto clicks = self->recordedClicks_;
        clicks.push_back(record);
        self->setRecordedClicks(std::move(clicks));
    });
}

void MacroController::playMacro(const ClickConfig& config) {
    if (isRecordingMacro_ || isPlayingMacro_ || recordedClicks_.empty()) return;
    setIsPlayingMacro(true);
    const std::uint64_t playback = ++playback_;
    MacroPlayer::Options options;
    // Taken at the start, as a run takes its configuration.
    if (config.edgeStopEnabled) {
        options.stopsHere = [&input = s_.mouseInput] { return isCursorInMainScreenCorner(input); };
    }
    options.played = [weak = weak_from_this(), playback](std::int64_t) {
        if (auto self = weak.lock()) self->stepsPlayed(playback);
    };
    options.ended = [weak = weak_from_this(), playback] {
        if (auto self = weak.lock()) self->playbackEnded(playback);
    };
    s_.engine.play(recordedClicks_, std::move(options));
}

void MacroController::stepsPlayed(std::uint64_t playback) {
    if (playback != playback_ || !isPlayingMacro_) return;
    // One sound per report, however many steps it tells of (a dense macro's come together).
    SettingsManager& settings = s_.settings;
    if (settings.playSound()) s_.audio.playSound(settings.soundName(), settings.soundVolume());
}

void MacroController::playbackEnded(std::uint64_t playback) {
    if (playback == playback_) stopMacroPlayback();
}

void MacroController::stopMacroPlayback() {
    if (!isPlayingMacro_) return;
    // The posting ends before anything is shown.
    s_.engine.stopPlayback();
    setIsPlayingMacro(false);
}

bool MacroController::isCursorInMainScreenCorner(platform::MouseInput& input) {
    const auto cursor = input.cursorPosition();
    if (!cursor) return false;
    const auto screens = input.screens();
    // Only the primary monitor counts here, unlike the engine's corner stop, which tests every monitor.
    return ScreenCorners::near(*cursor, std::span(screens).first(std::min<std::size_t>(1, screens.size())));
}

void MacroController::exportMacro() {
    if (recordedClicks_.empty()) return;
    s_.mainQueue.post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        const auto path = self->s_.fileChooser.chooseSaveFile({.title = "Export Macro Recording",
                                                               .proposedName = "macro_recording.json",
                                                               .kind = platform::FileKind::json});
        if (!path) return;
        // The list as it is now, after the dialog.
        std::string reason;
        const auto text = toPrettyJsonText(self->recordedClicks_, &reason);
        if (text && platform::writeChosenFile(*path, *text, &reason)) return;
        self->s_.fileProblem(FileNoticeSubject::macroExport,
                             {platform::FileProblem::Kind::notSaved, *path, {}, reason});
    });
}

void MacroController::importMacro() {
    s_.mainQueue.post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        const auto path =
            self->s_.fileChooser.chooseOpenFile({.title = "Import Macro Recording", .kind = platform::FileKind::json});
        if (!path) return;
        const auto read = platform::readRegularFile(*path);
        std::optional<std::vector<ClickRecord>> clicks;
        if (read.ok()) clicks = fromJsonText<std::vector<ClickRecord>>(read.contents);
        if (!clicks) {
            const std::string reason = read.ok()                                            ? "not a macro recording"
                                       : read.status == platform::FileRead::Status::missing ? "the file is gone"
                                                                                            : read.reason;
            self->s_.fileProblem(FileNoticeSubject::macroImport,
                                 {platform::FileProblem::Kind::notRead, *path, {}, reason});
            return;
        }
        // A recording's delays count from its start, so none is negative; one in a hand-edited file plays at
        // once, as a delay of 0 does, and is shown as that rather than as "+-5.00s".
        for (auto& click : *clicks) {
            if (!(click.delaySinceStart > 0.0)) click.delaySinceStart = 0.0;  // -0.0 too, which reads "-0.00"
        }
        self->setRecordedClicks(std::move(*clicks));
    });
}

}  // namespace clicktrove
