// The cursor reading that a caller watching the pointer's moves gets from behind its last posting, however old:
// a move made by any client between the tick's posting and its reading is in the next reading.
#include "platform/x11/x11_mouse_input.hpp"
#include "support/x11_event_window.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <array>
#include <chrono>

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

using clicktrove::platform::GlobalPoint;
using clicktrove::platform::MouseButton;
using clicktrove::platform::MouseEvent;
using clicktrove::platform::X11MouseInput;
using clicktrove::testing::X11EventWindow;

namespace {

using namespace std::chrono_literals;

// One tick of a run that clicks at the pointer, then the corner stop's reading (with the engine's age limit, or
// one so strict that only the moves watched can let the reading behind the posting stand).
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
    input.watchCursorMoves(true);
    input.move({300, 200});
    for (const auto maxAge : {std::chrono::nanoseconds(20ms), std::chrono::nanoseconds(0)}) {
        SCOPED_TRACE(maxAge.count());
        // Resting: the same answer tick after tick.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tickThenRead(input, maxAge), (GlobalPoint{300, 200}));
        // Into a corner and out again, each move after a tick has posted. A reading young enough stands as it is
        // (a 1 ms run sees the move a tick later); an older one stands down for the move reported since.
        for (const GlobalPoint to : {GlobalPoint{0, 0}, GlobalPoint{1919, 1079}, GlobalPoint{300, 200}}) {
            tick(input);
            ASSERT_TRUE(window.moveAsAMouse(static_cast<int>(to.x), static_cast<int>(to.y)));
            const auto reading = input.recentCursorPosition(maxAge);
            if (maxAge == 0ns) {
                EXPECT_EQ(reading, to);
            }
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
    input.watchCursorMoves(true);
    EXPECT_TRUE(input.recentCursorPosition(0ns).has_value());
    std::size_t presses = 0;
    for (const GlobalPoint at : {GlobalPoint{100, 100}, GlobalPoint{400, 300}}) {
        input.post(std::array{MouseEvent::down(MouseButton::left, at), MouseEvent::up(MouseButton::left, at)});
        EXPECT_EQ(input.recentCursorPosition(0ns), at);
        EXPECT_EQ(input.recentCursorPosition(0ns), at);
        input.post(std::array{MouseEvent::down(MouseButton::left, at), MouseEvent::up(MouseButton::left, at)});
        presses += 2;
        // The server takes requests from its clients in no set order: the other client moves only once this
        // click has reached it.
        window.waitForButtonEvents(2 * presses);
        ASSERT_EQ(window.buttonEvents().size(), 2 * presses);
        ASSERT_TRUE(window.moveAsAMouse(2, 2));
        EXPECT_EQ(input.recentCursorPosition(0ns), (GlobalPoint{2, 2}));
    }
}

// Another program's warp reaches no one as a move: the reading behind the next posting has it.
TEST_F(X11PointerMotion, AWarpIsInTheReadingBehindTheNextPosting) {
    X11EventWindow window(0, 0, 800, 600);
    ASSERT_TRUE(window.isOpen());
    X11MouseInput input;
    input.watchCursorMoves(true);
    input.move({300, 200});
    EXPECT_EQ(tickThenRead(input, 0ns), (GlobalPoint{300, 200}));
    tick(input);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XWarpPointer(d, 0, DefaultRootWindow(d), 0, 0, 0, 0, 5, 5);
    XSync(d, False);
    XCloseDisplay(d);
    (void)input.recentCursorPosition(0ns);
    EXPECT_EQ(tickThenRead(input, 0ns), (GlobalPoint{5, 5}));
}

// A move made before the watch began was reported to no one: the reading asked for before it does not stand.
TEST_F(X11PointerMotion, AReadingFromBeforeTheWatchIsNotTrusted) {
    X11EventWindow window(0, 0, 800, 600);
    ASSERT_TRUE(window.isOpen());
    X11MouseInput input;
    input.move({300, 200});
    tick(input);
    window.waitForButtonEvents(2);
    ASSERT_EQ(window.buttonEvents().size(), 2u) << "the move and the click reached the server first";
    ASSERT_TRUE(window.moveAsAMouse(7, 9));
    input.watchCursorMoves(true);
    EXPECT_EQ(input.recentCursorPosition(0ns), (GlobalPoint{7, 9}));
    input.watchCursorMoves(false);
}

}  // namespace
