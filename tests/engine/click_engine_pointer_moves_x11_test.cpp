// The corner stop on a real server while the pointer rests between a slow run's ticks and then moves: the tick
// after the move stops the run before it clicks, though the ticks before it did not ask the server again where the
// pointer was.
#include "engine_x11_fixture.hpp"
#include "support/x11_event_window.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using clicktrove::testing::X11EventWindow;

namespace {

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
    ASSERT_TRUE(window.moveAsAMouse(960, 540));

    clicktrove::testing::SteppedCornerRun run(100);
    ASSERT_TRUE(run.input.canPost());
    // The readings behind the ticks' events grow older than the engine takes without a watch on the moves: the
    // clock the ticks are stepped by is a fake one, the age of a reading is real time.
    const auto step = [&](std::chrono::milliseconds by) {
        std::this_thread::sleep_for(30ms);
        run.queue.advance(by);
    };
    run.engine.start(run.config);
    step(300ms);
    // Resting: ticks that click and go on.
    for (int i = 0; i < 5; ++i) step(100ms);
    ASSERT_TRUE(run.engine.isRunning());
    constexpr int kTicks = 6;
    window.waitForButtonEvents(2 * kTicks);
    ASSERT_EQ(window.buttonEvents().size(), 2u * kTicks);

    ASSERT_TRUE(window.moveAsAMouse(GetParam().x, GetParam().y));
    step(100ms);
    run.mainQueue.drain();
    EXPECT_FALSE(run.engine.isRunning());
    EXPECT_EQ(run.delegate->stops(), std::vector<bool>{false});
    ASSERT_FALSE(run.delegate->updates().empty());
    EXPECT_EQ(run.delegate->updates().back().totalClicks, kTicks) << "the tick after the move clicked";
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerStopAfterAMove,
                         ::testing::Values(Corner{"TopLeft", 0, 0}, Corner{"NearBottomRight", 1918, 1078},
                                           Corner{"NearTopRight", 1918, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
