// The cursor reading a caller on a fast cadence gets again while nothing moves (the corner stop on every tick):
// a move made by any client, between the tick's posting and its reading, is in the next reading.
#include "platform/x11/x11_mouse_input.hpp"
#include "support/x11_event_window.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <array>
#include <chrono>

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using clicktrove::platform::GlobalPoint;
using clicktrove::platform::MouseButton;
using clicktrove::platform::MouseEvent;
using clicktrove::platform::X11MouseInput;
using clicktrove::testing::X11EventWindow;

namespace {

using namespace std::chrono_literals;

// As a mouse moves it: XTest motion from a client of its own, handled by the server when this returns.
void moveAsAnotherDevice(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

// One tick of a run that clicks at the pointer, then the corner stop's reading (with the engine's age limit, or
// one so generous that only a reported move can make the reading new).
void tick(X11MouseInput& input) {
    input.post(std::array{MouseEvent::downAtPointer(MouseButton::left), MouseEvent::upAtPointer(MouseButton::left)});
}

std::optional<GlobalPoint> tickThenRead(X11MouseInput& input, std::chrono::nanoseconds maxAge) {
    tick(input);
    return input.recentCursorPosition(maxAge);
}

// A server of its own: the moves leave the pointer where another test would not expect it.
using X11PointerMotion = clicktrove::testing::XvfbTest;

TEST_F(X11PointerMotion, AMoveBetweenTicksIsInTheNextTicksReading) {
    X11EventWindow window(0, 0, 800, 600);
    ASSERT_TRUE(window.isOpen());
    X11MouseInput input;
    input.move({300, 200});
    for (const auto maxAge : {std::chrono::nanoseconds(20ms), std::chrono::nanoseconds(1h)}) {
        SCOPED_TRACE(maxAge.count());
        // Resting: the same answer tick after tick.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tickThenRead(input, maxAge), (GlobalPoint{300, 200}));
        // Into a corner and out again, each move after a tick has posted.
        for (const GlobalPoint to : {GlobalPoint{0, 0}, GlobalPoint{1919, 1079}, GlobalPoint{300, 200}}) {
            tick(input);
            moveAsAnotherDevice(static_cast<int>(to.x), static_cast<int>(to.y));
            EXPECT_EQ(input.recentCursorPosition(maxAge), to);
            EXPECT_EQ(tickThenRead(input, maxAge), to);
        }
    }
}

// The program's own move (a click at a fixed point) is where the next reading finds the pointer, and so is a
// move by another client right after it.
TEST_F(X11PointerMotion, OwnMovesAndOthersAfterThemAreBothSeen) {
    X11EventWindow window(0, 0, 800, 600);
    ASSERT_TRUE(window.isOpen());
    X11MouseInput input;
    EXPECT_TRUE(input.recentCursorPosition(1h).has_value());
    for (const GlobalPoint at : {GlobalPoint{100, 100}, GlobalPoint{400, 300}}) {
        input.post(std::array{MouseEvent::down(MouseButton::left, at), MouseEvent::up(MouseButton::left, at)});
        EXPECT_EQ(input.recentCursorPosition(1h), at);
        EXPECT_EQ(input.recentCursorPosition(1h), at);
        input.post(std::array{MouseEvent::down(MouseButton::left, at), MouseEvent::up(MouseButton::left, at)});
        moveAsAnotherDevice(2, 2);
        EXPECT_EQ(input.recentCursorPosition(1h), (GlobalPoint{2, 2}));
    }
}

}  // namespace
