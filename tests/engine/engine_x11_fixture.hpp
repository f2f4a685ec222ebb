#pragma once

#include "engine/click_config.hpp"
#include "engine/click_engine.hpp"
#include "engine_fixture.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/manual_main_queue.hpp"
#include "platform/fake/manual_work_queue.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "support/wait_until.hpp"
#include "support/x11_event_window.hpp"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace clicktrove::testing {

// The buttons the server holds down for the pointer, as any client would read them.
inline unsigned int buttonsDown() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return ~0u;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    XCloseDisplay(display);
    return mask & (Button1Mask | Button2Mask | Button3Mask);
}

// An engine on its own thread posting through XTest, on the test process's X server, into a window that covers
// both target points. No button may stay down once a test has stopped the engine.
class EngineOnX11Test : public ::testing::Test {
protected:
    using Received = X11EventWindow::Received;

    void SetUp() override {
        ASSERT_TRUE(window.isOpen());
        ASSERT_TRUE(input.canPost());
        engine.setDelegate(delegate);
    }
    void TearDown() override {
        engine.stop(false);
        EXPECT_EQ(buttonsDown(), 0u) << "a button stayed down";
    }

    // At the two target points, 10 ms apart unless said otherwise, no corner stop.
    ClickConfig config(ClickType type, std::int64_t maxClicks, std::int64_t intervalMs = 10) const {
        ClickConfig c;
        c.intervalSeconds = 0;
        c.intervalMilliseconds = intervalMs;
        c.clickType = type;
        c.positionMode = ClickPositionMode::fixed;
        c.fixedCoordinates = {{300, 250}, {500, 450}};
        c.maxClicks = maxClicks;
        c.edgeStopEnabled = false;
        return c;
    }
    bool runUntilStopped() {
        using namespace std::chrono_literals;
        return waitUntil(
            [&] {
                mainQueue.drain();
                return !delegate->stops().empty();
            },
            30s, 5ms);
    }
    // Waits until the window has had `count` presses and releases, then a little longer for any beyond them.
    std::vector<Received> received(std::size_t count) {
        using namespace std::chrono_literals;
        window.waitForButtonEvents(count);
        window.waitForButtonEvents(count + 1, 200ms);
        return window.buttonEvents();
    }

    X11EventWindow window{100, 100, 800, 600};
    platform::X11MouseInput input;
    // Reports only need to be collected; the run's own time is the system's.
    platform::FakeClock reportClock;
    platform::ManualMainQueue mainQueue{reportClock};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    ClickEngine engine{input, mainQueue};
};

// An engine posting through XTest on the test's server, its ticks stepped by hand through a fake clock so that a
// change can fall exactly between two of them: clicks where the pointer rests, with the corner stop on.
struct SteppedCornerRun {
    explicit SteppedCornerRun(std::int64_t intervalMs) {
        engine.setDelegate(delegate);
        config.intervalSeconds = 0;
        config.intervalMilliseconds = intervalMs;
        config.clickType = ClickType::left;
        config.positionMode = ClickPositionMode::current;
        config.edgeStopEnabled = true;
    }

    platform::X11MouseInput input;
    platform::FakeClock clock;
    platform::ManualMainQueue mainQueue{clock};
    platform::ManualWorkQueue queue{clock};
    ScriptedRandom random;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    ClickEngine engine{input, mainQueue, queue, clock, random};
    ClickConfig config{clock.now()};
};

}  // namespace clicktrove::testing
