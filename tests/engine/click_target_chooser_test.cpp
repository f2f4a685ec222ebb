// Where a run's clicks go, without an engine: the chooser over a fake pointer and scripted draws.
#include "engine/click_target_chooser.hpp"
#include "engine_fixture.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using clicktrove::ClickConfig;
using clicktrove::ClickPositionMode;
using clicktrove::ClickTargetChooser;
using clicktrove::CoordinatesOrder;
using clicktrove::ScreenPoint;
using clicktrove::platform::GlobalPoint;
using clicktrove::platform::MouseButton;
using clicktrove::platform::MouseEvent;

namespace {

// Comparable and printable.
std::optional<GlobalPoint> global(std::optional<ScreenPoint> p) {
    // An empty input stays empty, so a result of "click where the pointer is" can also be
    // compared.
    return p ? std::optional(GlobalPoint{p->x, p->y}) : std::nullopt;
}

class ChooserTest : public ::testing::Test {
protected:
    ClickTargetChooser chooser(ClickConfig config) {
        // The chooser reads the config through a shared const pointer, the pointer through
        // `input`, and its draws from `random`. All three come from the fixture, so a test can
        // script them.
        return ClickTargetChooser(std::make_shared<const ClickConfig>(std::move(config)), input, random);
    }
    static ClickConfig fixedAt(std::vector<ScreenPoint> points, CoordinatesOrder order) {
        ClickConfig c;
        c.positionMode = ClickPositionMode::fixed;
        c.fixedCoordinates = std::move(points);
        c.coordinatesOrder = order;
        return c;
    }
    static ClickConfig atTheCursorWithin(double radius) {
        ClickConfig c;
        c.positionMode = ClickPositionMode::current;
        c.randomizeRadius = true;
        c.randomRadius = radius;
        return c;
    }

    // Drives the fake mouse input's timestamps.
    clicktrove::platform::FakeClock clock;
    clicktrove::platform::FakeMouseInput input{clock};
    clicktrove::testing::ScriptedRandom random;
};

TEST_F(ChooserTest, FixedPointsInTheirOrder) {
    auto sequential = chooser(fixedAt({{1, 1}, {2, 2}, {3, 3}}, CoordinatesOrder::sequential));
    // Sequential order wraps around: three points give 1, 2, 3, then 1, 2 again.
    for (const double expected : {1, 2, 3, 1, 2})
        EXPECT_EQ(global(sequential.next(std::nullopt)), (GlobalPoint{expected, expected}));

    // The indices are pushed before the chooser exists. Drawing 2, 0, 2 picks the third, first and
    // third points, hence 3, 1, 3.
    for (std::uint64_t i : {2, 0, 2}) random.pushIndex(i);
    auto drawn = chooser(fixedAt({{1, 1}, {2, 2}, {3, 3}}, CoordinatesOrder::random));
    for (const double expected : {3, 1, 3})
        EXPECT_EQ(global(drawn.next(std::nullopt)), (GlobalPoint{expected, expected}));

    EXPECT_EQ(global(chooser(fixedAt({}, CoordinatesOrder::sequential)).next(std::nullopt)), (GlobalPoint{0, 0}))
        << "an empty list clicks at the origin";
}

TEST_F(ChooserTest, OnlyRadiusJitterAtTheCursorNeedsToKnowWhereThePointerIs) {
    const struct {
        const char* name;
        ClickConfig config;
        bool needsCursor;
    } cases[] = {
        {"jitter at the cursor", atTheCursorWithin(5), true},
        {"at the cursor", ClickConfig{}, false},
        {"jitter at a fixed point",
         [] {
             auto c = fixedAt({{1, 1}}, CoordinatesOrder::sequential);
             c.randomizeRadius = true;
             return c;
         }(),
         false},
        {"a drag",
         [] {
             auto c = atTheCursorWithin(5);
             c.isDragEnabled = true;
             return c;
         }(),
         false},
        {"a radius that is not a number", atTheCursorWithin(std::nan("")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto targets = chooser(c.config);
        EXPECT_EQ(targets.needsCursor(), c.needsCursor);
        // Only the cursor-mode rows without a drag that need no cursor reach this check: the plain
        // one and the one whose radius is not a number. They answer "wherever the pointer is" even
        // when given 7,9.
        if (c.config.positionMode == ClickPositionMode::current && !c.config.isDragEnabled && !c.needsCursor) {
            EXPECT_EQ(targets.next((GlobalPoint{7, 9})), std::nullopt) << "wherever the pointer is";
        }
    }
}

// Each jittered click leaves the pointer at its own offset; the next one still centres where the user left it,
// until the user moves it.
TEST_F(ChooserTest, JitterAtTheCursorCentresOnWhereTheUserLeftThePointer) {
    auto targets = chooser(atTheCursorWithin(5));
    const auto click = [&](GlobalPoint cursor) {
        // The full radius along the x axis.
        random.pushUnit(1.0);
        // These two draws give an offset of +5 on x and 0 on y, so a cursor at 640,480 yields
        // 645,480.
        random.pushUnit(0.0);
        const auto point = targets.next(cursor);
        // Posting the press moves the fake pointer to the click point. The next call can then tell
        // that a cursor at 645,480 is the chooser's own click, not the user's move.
        if (point) input.post(std::array{MouseEvent::down(MouseButton::left, {point->x, point->y})});
        return point;
    };
    EXPECT_EQ(global(click({640, 480})), (GlobalPoint{645, 480}));
    // The cursor sits where the last click put it, so the centre stays at 640,480 and the result
    // is again 640 + 5 = 645.
    EXPECT_EQ(global(click({645, 480})), (GlobalPoint{645, 480})) << "not dragged along by its own click";
    EXPECT_EQ(global(click({645, 480})), (GlobalPoint{645, 480}));
    // 100,900 is not where the last click left the pointer, so it becomes the new centre: 100 + 5
    // = 105.
    EXPECT_EQ(global(click({100, 900})), (GlobalPoint{105, 900})) << "the user moved it";
    EXPECT_EQ(global(click({105, 900})), (GlobalPoint{105, 900}));
    // With no readable cursor, the chooser still jitters around the last centre, 100,900.
    EXPECT_TRUE(targets.next(std::nullopt).has_value()) << "an unreadable pointer keeps the anchor";

    // A fresh chooser has no centre yet, and no pointer reading to take one from.
    EXPECT_EQ(chooser(atTheCursorWithin(5)).next(std::nullopt), std::nullopt)
        << "nowhere to centre on: wherever the pointer is";
}

}  // namespace
