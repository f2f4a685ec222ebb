// Held buttons and the middle button on a real X server: what a window under the pointer receives, and that no
// button is left down once a run has ended or while it is paused.
#include "engine_x11_fixture.hpp"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using clicktrove::ClickType;
using clicktrove::testing::buttonsDown;
using clicktrove::testing::RecordingDelegate;
using Received = clicktrove::testing::X11EventWindow::Received;
using Type = Received::Type;

using HeldButtonsOnX11 = clicktrove::testing::EngineOnX11Test;

// Every tick presses again at its point with no release in between; the server passes on the first press
// only, the pointer then moves with the button down, and the end of the run releases it at the last point.
TEST_F(HeldButtonsOnX11, AHoldRunPressesOnceAndReleasesAtTheLastPointWhenItEnds) {
    const struct {
        ClickType type;
        unsigned int button;
    } cases[] = {{ClickType::holdLeft, 1}, {ClickType::holdRight, 3}, {ClickType::holdMiddle, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const auto before = window.buttonEvents().size();
        delegate = std::make_shared<RecordingDelegate>();
        engine.setDelegate(delegate);
        engine.start(config(c.type, 2));
        ASSERT_TRUE(runUntilStopped());
        EXPECT_EQ(delegate->stops(), std::vector<bool>{true});
        auto events = received(before + 2);
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(events,
                  (std::vector<Received>{{Type::press, c.button, 300, 250}, {Type::release, c.button, 500, 450}}));
        EXPECT_EQ(buttonsDown(), 0u);
    }
}

TEST_F(HeldButtonsOnX11, PauseLetsTheHeldButtonGoAndTheTickAfterTheResumePressesItAgain) {
    // A second between ticks: the pause, resume and stop below never meet a tick under way.
    engine.start(config(ClickType::holdRight, 0, 1000));
    window.waitForButtonEvents(1);
    ASSERT_EQ(window.buttonEvents(), (std::vector<Received>{{Type::press, 3, 300, 250}}));
    EXPECT_EQ(buttonsDown(), static_cast<unsigned int>(Button3Mask));

    engine.pause();
    const auto paused = received(2);
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[1].type, Type::release);
    EXPECT_EQ(paused[1].button, 3u);
    EXPECT_EQ(buttonsDown(), 0u) << "nothing stays pressed while the run is paused";

    engine.resume();
    window.waitForButtonEvents(3, 150ms);
    EXPECT_EQ(window.buttonEvents(), paused) << "nothing at the resume itself";
    EXPECT_EQ(buttonsDown(), 0u);
    window.waitForButtonEvents(3);
    const auto resumed = window.buttonEvents();
    ASSERT_GE(resumed.size(), 3u);
    EXPECT_EQ(resumed[2], (Received{Type::press, 3, 500, 450})) << "pressed again by the next tick, at its point";
    EXPECT_EQ(buttonsDown(), static_cast<unsigned int>(Button3Mask));

    engine.stop(false);
    const auto stopped = received(4);
    ASSERT_EQ(stopped.size(), 4u);
    EXPECT_EQ(stopped[3].type, Type::release);
    EXPECT_EQ(stopped[3].button, 3u);
}

TEST_F(HeldButtonsOnX11, AMiddleClickRunClicksTheMiddleButtonAtEachPoint) {
    engine.start(config(ClickType::middle, 3));
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(received(6), (std::vector<Received>{{Type::press, 2, 300, 250},
                                                  {Type::release, 2, 300, 250},
                                                  {Type::press, 2, 500, 450},
                                                  {Type::release, 2, 500, 450},
                                                  {Type::press, 2, 300, 250},
                                                  {Type::release, 2, 300, 250}}));
}

}  // namespace
