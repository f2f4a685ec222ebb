// The corner stop on a server whose screens change during a run: the first tick after the change tests the
// pointer against the screens as they are now.
#include "engine/click_engine.hpp"
#include "engine_fixture.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/manual_main_queue.hpp"
#include "platform/fake/manual_work_queue.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "support/x11_event_window.hpp"
#include "support/x11_screen_changes.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using clicktrove::ClickConfig;
using clicktrove::ClickEngine;
using clicktrove::ClickPositionMode;
using clicktrove::ClickType;
using clicktrove::testing::RecordingDelegate;
using clicktrove::testing::ScriptedRandom;
using clicktrove::testing::X11EventWindow;

namespace {

struct ScreenChange {
    const char* name;
    // Made before the run starts.
    bool (*before)();
    // Made between the run's first tick and its second.
    bool (*change)();
    // Where the pointer rests throughout: no corner before the change, within reach of one after it.
    int x;
    int y;
};

void PrintTo(const ScreenChange& c, std::ostream* os) {
    *os << c.name;
}

bool nothing() {
    return true;
}

class CornerStopOnChangingScreens : public clicktrove::testing::XvfbTest,
                                    public ::testing::WithParamInterface<ScreenChange> {};

// Ticks are stepped by hand, so that the change falls exactly between two of them; the pointer and the screens
// are the test server's own.
TEST_P(CornerStopOnChangingScreens, TheNextTickStopsAtACornerOfTheScreensAsTheyAreNow) {
    const auto& param = GetParam();
    ASSERT_TRUE(param.before());
    X11EventWindow window(0, 0, 1920, 1080);
    ASSERT_TRUE(window.isOpen());
    ASSERT_TRUE(window.warpPointer(param.x, param.y));

    clicktrove::platform::X11MouseInput input;
    ASSERT_TRUE(input.canPost());
    clicktrove::platform::FakeClock clock;
    clicktrove::platform::ManualMainQueue mainQueue(clock);
    clicktrove::platform::ManualWorkQueue queue(clock);
    ScriptedRandom random;
    auto delegate = std::make_shared<RecordingDelegate>();
    ClickEngine engine(input, mainQueue, queue, clock, random);
    engine.setDelegate(delegate);

    ClickConfig config(clock.now());
    config.intervalSeconds = 0;
    config.intervalMilliseconds = 1;
    config.clickType = ClickType::left;
    config.positionMode = ClickPositionMode::current;
    config.edgeStopEnabled = true;
    engine.start(config);
    queue.advance(300ms);
    ASSERT_TRUE(engine.isRunning()) << "the pointer was in a corner before the change";
    window.waitForButtonEvents(2);
    ASSERT_EQ(window.buttonEvents().size(), 2u) << "the first tick's click";

    ASSERT_TRUE(param.change());
    queue.advance(1ms);
    mainQueue.drain();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(delegate->stops(), std::vector<bool>{false});
    ASSERT_FALSE(delegate->updates().empty());
    EXPECT_EQ(delegate->updates().back().totalClicks, 1) << "the tick after the change clicked";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CornerStopOnChangingScreens,
    ::testing::Values(ScreenChange{"TheScreenShrinks", nothing,
                                   [] { return clicktrove::testing::shrinkScreen(1280, 720); }, 1279, 719},
                      // A monitor that outlives the shrink at its old size, as a nested server's output does: its
                      // corners lie where the pointer can no longer go.
                      ScreenChange{"AMonitorReachesPastTheShrunkScreen",
                                   [] { return clicktrove::testing::declareMonitor("WIDE", 0, 0, 1920, 1080, true); },
                                   [] { return clicktrove::testing::shrinkScreen(1280, 720); }, 1279, 719},
                      ScreenChange{"AMonitorIsDeclared", nothing,
                                   [] { return clicktrove::testing::declareMonitor("LEFT", 0, 0, 800, 600, true); },
                                   799, 599}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
