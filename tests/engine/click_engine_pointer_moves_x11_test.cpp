// The corner stop on a real server while the pointer rests between a slow run's ticks and then moves: the tick
// after the move stops the run before it clicks, though the ticks before it did not ask the server again where the
// pointer was.
#include "engine/click_engine.hpp"
#include "engine_fixture.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/manual_main_queue.hpp"
#include "platform/fake/manual_work_queue.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "support/x11_event_window.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <thread>

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace std::chrono_literals;
using clicktrove::ClickConfig;
using clicktrove::ClickEngine;
using clicktrove::ClickPositionMode;
using clicktrove::ClickType;
using clicktrove::testing::RecordingDelegate;
using clicktrove::testing::ScriptedRandom;
using clicktrove::testing::X11EventWindow;

namespace {

// A mouse that another client drives: XTest motion, handled by the server when this returns.
void moveAsAnotherDevice(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

struct Corner {
    const char* name;
    int x;
    int y;
};

void PrintTo(const Corner& c, std::ostream* os) {
    *os << c.name;
}

// A server of its own: the pointer ends in a corner, where it would stop the next test's run at once.
class CornerStopAfterAMove : public clicktrove::testing::XvfbTest, public ::testing::WithParamInterface<Corner> {};

// Ticks are stepped by hand, so that the move falls exactly between two of them.
TEST_P(CornerStopAfterAMove, TheTickAfterTheMoveStopsBeforeClicking) {
    X11EventWindow window(0, 0, 1920, 1080);
    ASSERT_TRUE(window.isOpen());
    moveAsAnotherDevice(960, 540);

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
    config.intervalMilliseconds = 100;
    config.clickType = ClickType::left;
    config.positionMode = ClickPositionMode::current;
    config.edgeStopEnabled = true;
    // The readings behind the ticks' events grow older than the engine takes without a watch on the moves: the
    // clock the ticks are stepped by is a fake one, the age of a reading is real time.
    const auto step = [&](std::chrono::milliseconds by) {
        std::this_thread::sleep_for(30ms);
        queue.advance(by);
    };
    engine.start(config);
    step(300ms);
    // Resting: ticks that click and go on.
    for (int i = 0; i < 5; ++i) step(100ms);
    ASSERT_TRUE(engine.isRunning());
    constexpr int kTicks = 6;
    window.waitForButtonEvents(2 * kTicks);
    ASSERT_EQ(window.buttonEvents().size(), 2u * kTicks);

    moveAsAnotherDevice(GetParam().x, GetParam().y);
    step(100ms);
    mainQueue.drain();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(delegate->stops(), std::vector<bool>{false});
    ASSERT_FALSE(delegate->updates().empty());
    EXPECT_EQ(delegate->updates().back().totalClicks, kTicks) << "the tick after the move clicked";
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerStopAfterAMove,
                         ::testing::Values(Corner{"TopLeft", 0, 0}, Corner{"NearBottomRight", 1918, 1078},
                                           Corner{"NearTopRight", 1918, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
