// The releases of the click-type table: what a pause, a stop and the emergency stop post.
#include "engine/click_events.hpp"
#include "engine_fixture.hpp"

#include <vector>

using clicktrove::ClickEvents;
using clicktrove::ClickType;
using clicktrove::platform::GlobalPoint;
using clicktrove::platform::MouseButton;
using clicktrove::platform::MouseEvent;

namespace {

// Copies the events into a vector so that EXPECT_EQ can compare them with a case's expected list
// and print both.
std::vector<MouseEvent> list(const ClickEvents& e) {
    return {e.events().begin(), e.events().end()};
}

TEST(ClickEvents, AHoldsReleaseLetsItsButtonGoWhereItWentDownAndOtherTypesHaveNone) {
    const GlobalPoint at{10, 20};
    // For each type, the release expected when the press point is known, and the release expected
    // when it is not.
    const struct {
        ClickType type;
        std::vector<MouseEvent> atPoint;
        std::vector<MouseEvent> atPointer;
    } cases[] = {
        {ClickType::holdLeft, {MouseEvent::up(MouseButton::left, at)}, {MouseEvent::upAtPointer(MouseButton::left)}},
        {ClickType::holdRight, {MouseEvent::up(MouseButton::right, at)}, {MouseEvent::upAtPointer(MouseButton::right)}},
        {ClickType::holdMiddle,
         {MouseEvent::up(MouseButton::middle, at)},
         {MouseEvent::upAtPointer(MouseButton::middle)}},
        {ClickType::left, {}, {}},
        {ClickType::doubleClick, {}, {}},
        {ClickType::scrollUp, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(clicktrove::displayText(c.type));
        // With a point, a hold type's button goes up at that point. The other types release
        // nothing.
        EXPECT_EQ(list(ClickEvents::release(c.type, at)), c.atPoint);
        // Without a point, the release falls wherever the pointer now is.
        EXPECT_EQ(list(ClickEvents::release(c.type, std::nullopt)), c.atPointer);
    }
    // The emergency stop's list depends on no type: left, right and middle go up at the pointer,
    // in that order.
    EXPECT_EQ(list(ClickEvents::releaseAll()), (std::vector<MouseEvent>{MouseEvent::upAtPointer(MouseButton::left),
                                                                        MouseEvent::upAtPointer(MouseButton::right),
                                                                        MouseEvent::upAtPointer(MouseButton::middle)}));
}

}  // namespace
