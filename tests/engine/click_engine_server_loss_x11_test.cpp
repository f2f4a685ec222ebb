// A run whose X server goes away between two ticks: the tick after finds out only when its events fail to leave.
#include "engine/click_config.hpp"
#include "engine/click_engine.hpp"
#include "engine_fixture.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/manual_main_queue.hpp"
#include "platform/fake/manual_work_queue.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <csignal>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

using EngineServerLoss = XvfbTest;

// Clicks at the pointer with the corner stop off make no X call but the posting itself, so the failed flush is
// the first sign of the loss: the click it carried never reached a server and is no click of the run's.
TEST_F(EngineServerLoss, AClickWhoseFlushFailsWithTheServerGoneIsNotCounted) {
    // The write to a socket whose server is gone raises SIGPIPE, which the program ignores from its start.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);

    platform::X11MouseInput input;
    platform::FakeClock clock;
    platform::ManualMainQueue mainQueue{clock};
    platform::ManualWorkQueue queue{clock};
    ScriptedRandom random;
    auto delegate = std::make_shared<RecordingDelegate>();
    {
        ClickEngine engine{input, mainQueue, queue, clock, random};
        engine.setDelegate(delegate);
        ClickConfig config{clock.now()};
        config.intervalSeconds = 0;
        config.intervalMilliseconds = 100;
        config.positionMode = ClickPositionMode::current;
        config.edgeStopEnabled = false;
        ASSERT_TRUE(input.canPost());
        engine.start(config);
        queue.advance(300ms);
        mainQueue.drain();
        ASSERT_FALSE(delegate->updates().empty());
        ASSERT_EQ(delegate->updates().back().totalClicks, 1) << "the first tick's click reached the server";

        xvfb.stop();
        queue.advance(100ms);
        mainQueue.drain();
        const auto updates = delegate->updates();
        EXPECT_EQ(updates.back().totalClicks, 1) << "the tick after the loss";
        engine.stop(false);
        mainQueue.drain();
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace clicktrove::testing
