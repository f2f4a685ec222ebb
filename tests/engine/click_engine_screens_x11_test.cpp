// The corner stop on a server whose screens change during a run: the first tick after the change tests the
// pointer against the screens as they are now.
#include "engine_x11_fixture.hpp"
#include "support/x11_event_window.hpp"
#include "support/x11_screen_changes.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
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

    clicktrove::testing::SteppedCornerRun run(1);
    ASSERT_TRUE(run.input.canPost());
    run.engine.start(run.config);
    run.queue.advance(300ms);
    ASSERT_TRUE(run.engine.isRunning()) << "the pointer was in a corner before the change";
    window.waitForButtonEvents(2);
    ASSERT_EQ(window.buttonEvents().size(), 2u) << "the first tick's click";

    ASSERT_TRUE(param.change());
    run.queue.advance(1ms);
    run.mainQueue.drain();
    EXPECT_FALSE(run.engine.isRunning());
    EXPECT_EQ(run.delegate->stops(), std::vector<bool>{false});
    ASSERT_FALSE(run.delegate->updates().empty());
    EXPECT_EQ(run.delegate->updates().back().totalClicks, 1) << "the tick after the change clicked";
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
