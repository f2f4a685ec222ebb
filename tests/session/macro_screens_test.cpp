// The macro player's corner stop takes the main screen as it is at each step, like the engine's.
#include "session/view_model_rig.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

using platform::MouseButtonPress;
using platform::ScreenRect;

using MacroScreens = ViewModelTest;

TEST_F(MacroScreens, AStepAfterTheScreenShrankStopsAtItsNewCorner) {
    vm->editConfig([](ClickConfig& config) { config.edgeStopEnabled = true; });
    vm->startMacroRecording();
    rig.advance(500ms);
    rig.buttons.press(MouseButtonPress{MouseButtonPress::Button::left, 1, {100, 200}});
    rig.advance(500ms);
    rig.buttons.press(MouseButtonPress{MouseButtonPress::Button::left, 1, {300, 400}});
    vm->stopMacroRecording();
    rig.drain();
    ASSERT_EQ(vm->recordedClicks().size(), 2u);

    rig.mouse.setCursorFollowsEvents(false);
    rig.mouse.setCursor({{1279, 719}});
    vm->playMacro();
    rig.advance(600ms);
    ASSERT_EQ(rig.presses().size(), 1u) << "no corner of the 1920x1080 screen";

    rig.mouse.setScreens({ScreenRect{0, 0, 1280, 720}});
    rig.advance(500ms);
    EXPECT_FALSE(vm->isPlayingMacro());
    EXPECT_EQ(rig.presses().size(), 1u);
}

}  // namespace
}  // namespace clicktrove::testing
