#pragma once

#include "engine/click_record.hpp"
#include "engine/date.hpp"
#include "platform/mouse_button_monitor.hpp"
#include "platform/mouse_input.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace clicktrove {

class AutoClickerViewModel;
class MacroPlayer;

// Macros for the view model: recording the user's mouse presses through the session-wide button monitor,
// playing them back through the macro player (on the engine's queue, so that a stop ends the posting at once
// whatever the main thread is doing) with the click sound and the corner stop on the primary monitor, and export
// and import of the macro file through the file chooser. Independent of clicking runs. Main thread only.
class MacroController final : public std::enable_shared_from_this<MacroController> {
public:
    static constexpr double kCornerDistance = 3.0;

    // The player must outlive the controller.
    MacroController(AutoClickerViewModel& viewModel, MacroPlayer& player);
    // Removes the monitor and ends a playback under way.
    ~MacroController();
    MacroController(const MacroController&) = delete;
    MacroController& operator=(const MacroController&) = delete;

    void startMacroRecording();
    void stopMacroRecording();
    void playMacro();
    void stopMacroPlayback();
    void exportMacro();
    void importMacro();
    // The pointer within kCornerDistance of a corner of the primary monitor. Any thread: the player asks it on
    // the engine's queue.
    static bool isCursorInMainScreenCorner(platform::MouseInput& input);

private:
    void recordMacroEvent(const platform::MouseButtonPress& press);
    void stepsPlayed(std::uint64_t playback);
    void playbackEnded(std::uint64_t playback);

    AutoClickerViewModel& viewModel_;
    std::optional<Date> macroStartTime_;
    // One monitor sees the presses of other applications and of the program's own windows alike.
    std::optional<platform::MouseButtonMonitor::Token> macroMonitor_;
    MacroPlayer& player_;
    // Counts playbacks: a report of one that has been stopped or replaced finds a newer number.
    std::uint64_t playback_ = 0;
};

}  // namespace clicktrove
