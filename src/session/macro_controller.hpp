#pragma once

#include "engine/click_record.hpp"
#include "engine/date.hpp"
#include "platform/file_problem.hpp"
#include "platform/mouse_button_monitor.hpp"
#include "platform/mouse_input.hpp"
#include "session/file_notice.hpp"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace clicktrove {

class AnalyticsManager;
class AudioManager;
class ClickEngine;
class SettingsManager;
struct ClickConfig;

namespace platform {
class Clock;
class FileChooser;
class MainQueue;
}  // namespace platform

// Macros for the view model: recording the user's mouse presses through the session-wide button monitor,
// playing them back on the click engine (on its queue, so that a stop ends the posting at once whatever the main
// thread is doing) with the click sound and the corner stop on the primary monitor, and export
// and import of the macro file through the file chooser. It owns the macro and what the screens show of it.
// Independent of clicking runs. Main thread only.
class MacroController final : public QObject, public std::enable_shared_from_this<MacroController> {
    Q_OBJECT

public:
    // What macros reach outside themselves; everything referenced must outlive the controller.
    struct Services {
        platform::MainQueue& mainQueue;
        const platform::Clock& clock;
        platform::MouseInput& mouseInput;
        platform::MouseButtonMonitor& mouseMonitor;
        platform::FileChooser& fileChooser;
        // Plays the macro, beside its clicking runs.
        ClickEngine& engine;
        AnalyticsManager& analytics;
        AudioManager& audio;
        SettingsManager& settings;
        // Tells of a problem with the macro file.
        std::function<void(FileNoticeSubject, const platform::FileProblem&)> fileProblem;
        // A press on the program's own recorder controls, which is no part of a macro.
        std::function<bool(const platform::GlobalPoint&)> isOnRecorderControls;
    };

    explicit MacroController(Services services);
    // Removes the monitor and ends a playback under way.
    ~MacroController() override;
    MacroController(const MacroController&) = delete;
    MacroController& operator=(const MacroController&) = delete;

    bool isRecordingMacro() const { return isRecordingMacro_; }
    const std::vector<ClickRecord>& recordedClicks() const { return recordedClicks_; }
    bool isPlayingMacro() const { return isPlayingMacro_; }

    void startMacroRecording();
    void stopMacroRecording();
    // Plays the macro with the corner stop of `config`, taken at the start as a run takes its configuration.
    void playMacro(const ClickConfig& config);
    void stopMacroPlayback();
    void exportMacro();
    void importMacro();
    // The pointer within ScreenCorners::kDistance of a corner of the primary monitor. Any thread: the engine asks it
    // on its queue.
    static bool isCursorInMainScreenCorner(platform::MouseInput& input);

signals:
    // Each after every store of its value (also of an equal one).
    void isRecordingMacroChanged();
    void recordedClicksChanged();
    void isPlayingMacroChanged();

private:
    void setIsRecordingMacro(bool value);
    void setRecordedClicks(std::vector<ClickRecord> value);
    void setIsPlayingMacro(bool value);
    void recordMacroEvent(const platform::MouseButtonPress& press);
    void stepsPlayed(std::uint64_t playback);
    void playbackEnded(std::uint64_t playback);

    Services s_;
    bool isRecordingMacro_ = false;
    std::vector<ClickRecord> recordedClicks_;
    bool isPlayingMacro_ = false;
    std::optional<Date> macroStartTime_;
    // One monitor sees the presses of other applications and of the program's own windows alike.
    std::optional<platform::MouseButtonMonitor::Token> macroMonitor_;
    // Counts playbacks: a report of one that has been stopped or replaced finds a newer number.
    std::uint64_t playback_ = 0;
};

}  // namespace clicktrove
