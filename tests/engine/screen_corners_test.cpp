// The corner stop's test.
#include "engine/screen_corners.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/fake_mouse_input.hpp"

#include <gtest/gtest.h>
#include <vector>

using clicktrove::ScreenCorners;
using clicktrove::platform::GlobalPoint;
using clicktrove::platform::ScreenRect;

namespace {

TEST(ScreenCorners, APointWithinThreePointsOfACornerOfAnyScreenIsNearIt) {
    // Side by side, the second one higher than the first.
    const std::vector<ScreenRect> screens{{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
    const struct {
        GlobalPoint at;
        bool near;
    } cases[] = {
        {{2, 2}, true},        // about 2.83 from the origin
        {{3, 3}, false},       // about 4.24
        {{0, 3}, true},        // exactly 3
        {{1920, 1077}, true},  // bottom right of the first
        {{1918, 1}, true},     // where the first's top meets the second's side: an inner corner
        {{1921, -198}, true},  // the second's top left
        {{3200, 824}, true},   // the second's bottom right
        {{960, 540}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(ScreenCorners::near(c.at, screens), c.near);
    }
    EXPECT_FALSE(ScreenCorners::near({0, 0}, {})) << "no screen, no corner";
    EXPECT_FALSE(ScreenCorners::near({1921, -198}, std::span(screens).first(1))) << "the primary alone";
}

TEST(ScreenCorners, TheCursorIsTestedAgainstTheScreensAsTheyAreNow) {
    clicktrove::platform::FakeClock clock;
    clicktrove::platform::FakeMouseInput input(clock);
    ScreenCorners corners;
    EXPECT_TRUE(corners.cursorNear(input, GlobalPoint{1919, 1079}));
    input.setScreens({{0, 0, 1280, 720}});
    EXPECT_FALSE(corners.cursorNear(input, GlobalPoint{1919, 1079}));
    EXPECT_TRUE(corners.cursorNear(input, GlobalPoint{1280, 720}));
    EXPECT_FALSE(corners.cursorNear(input, std::nullopt)) << "a cursor that cannot be read is in no corner";
}

}  // namespace
