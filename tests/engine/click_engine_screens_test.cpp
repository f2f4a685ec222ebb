// The corner stop takes the screens as the pointer reports them at each tick: a layout that changed since the
// run began (a monitor unplugged, a resolution lowered) counts from the next tick on.
#include "engine_fixture.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

using platform::ScreenRect;

using ScreenChanges = EngineTest;

TEST_F(ScreenChanges, ACornerOfTheScreensAsTheyAreNowStopsTheNextTick) {
    auto config = baseConfig();
    config.positionMode = ClickPositionMode::current;
    config.edgeStopEnabled = true;
    input.setCursor({{1279, 719}});
    engine.start(config);
    advance(300ms);
    ASSERT_EQ(events().size(), 2u) << "no corner of the 1920x1080 screen";

    input.setScreens({ScreenRect{0, 0, 1280, 720}});
    advance(100ms);
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(delegate->stops(), std::vector<bool>{false});
}

}  // namespace
}  // namespace clicktrove::testing
