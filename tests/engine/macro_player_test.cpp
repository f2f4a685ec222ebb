// Macro playback on the click engine: its steps' timing on a fake clock, a stop that leaves nothing more to post
// (from the main thread, from the key watcher's hook before a step, and from another thread against the real
// queue), its reports, and delays far beyond what a main-loop timer can hold.
#include "engine/macro_player.hpp"
#include "engine/click_engine.hpp"
#include "engine_fixture.hpp"
#include "platform/serial_queue.hpp"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

using platform::GlobalPoint;
using platform::MouseButton;
using platform::MouseEvent;

ClickRecord record(double delay, ClickType type = ClickType::left, ScreenPoint point = {100, 200}) {
    return ClickRecord(point, type, Date(std::chrono::seconds(1'700'000'000)), delay);
}

std::vector<ClickRecord> dense(int count) {
    std::vector<ClickRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(record(0.0, ClickType::left, {double(i), 0}));
    return records;
}

class MacroPlayerTest : public ::testing::Test {
protected:
    // Options that count the reports as the main thread gets them.
    MacroPlayer::Options counted() {
        MacroPlayer::Options options;
        options.played = [this](std::int64_t steps) {
            ++playedReports;
            playedSteps += steps;
        };
        options.ended = [this] { ++endedReports; };
        return options;
    }
    std::vector<MouseEvent> presses() const {
        std::vector<MouseEvent> out;
        for (const auto& e : mouse.events()) {
            if (e.kind == MouseEvent::Kind::buttonDown) out.push_back(e);
        }
        return out;
    }

    platform::FakeClock clock;
    platform::ManualMainQueue mainQueue{clock};
    platform::ManualWorkQueue queue{clock};
    platform::FakeMouseInput mouse{clock};
    ScriptedRandom random;
    ClickEngine engine{mouse, mainQueue, queue, clock, random};
    int playedReports = 0;
    std::int64_t playedSteps = 0;
    int endedReports = 0;
};

TEST_F(MacroPlayerTest, EachRecordPlaysExactlyAtItsDelayInTheOrderOfTheDelays) {
    const GlobalPoint a{10, 20}, b{30, 40}, c{50, 60}, d{70, 80};
    const auto start = clock.monotonicNow();
    engine.play({record(1.0, ClickType::left, {a.x, a.y}), record(0.25, ClickType::right, {b.x, b.y}),
                 record(0.25, ClickType::middle, {c.x, c.y}), record(2.0, ClickType::scrollUp, {d.x, d.y}),
                 record(1.5, ClickType::doubleClick)},
                counted());
    queue.advance(5s);
    mainQueue.drain();

    const struct {
        MouseEvent event;
        std::chrono::milliseconds at;
    } expected[] = {
        {MouseEvent::down(MouseButton::right, b), 250ms},  {MouseEvent::up(MouseButton::right, b), 250ms},
        {MouseEvent::down(MouseButton::middle, c), 250ms}, {MouseEvent::up(MouseButton::middle, c), 250ms},
        {MouseEvent::down(MouseButton::left, a), 1000ms},  {MouseEvent::up(MouseButton::left, a), 1000ms},
    };
    const auto recorded = mouse.recorded();
    ASSERT_EQ(recorded.size(), std::size(expected))
        << "the double click posts nothing, and the scroll due after the tail never plays";
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].event, expected[i].event) << i;
        EXPECT_EQ(recorded[i].time - start, expected[i].at) << i;
    }
    EXPECT_EQ(playedSteps, 4) << "the double click plays, posting nothing";
    EXPECT_EQ(endedReports, 1);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(queue.liveTimers(), 0u);
}

TEST_F(MacroPlayerTest, TheTailEndsThePlaybackATenthOfASecondAfterTheLastRecord) {
    engine.play({record(0.5), record(1.0)}, counted());
    queue.advance(1099ms);
    mainQueue.drain();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(endedReports, 0);
    queue.advance(1ms);
    mainQueue.drain();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(endedReports, 1);
}

// A main-loop timer holds at most 2^31 ms (about 24.9 days): a record due later must not play early.
TEST_F(MacroPlayerTest, DelaysBeyondAMainLoopTimerWaitTheirWholeTime) {
    const double thirtyDays = 30.0 * 24 * 3600;
    const auto start = clock.monotonicNow();
    engine.play({record(thirtyDays, ClickType::left), record(1e12, ClickType::right)}, counted());
    queue.advance(std::chrono::seconds(static_cast<std::int64_t>(thirtyDays)) - 1ms);
    EXPECT_TRUE(mouse.events().empty());
    queue.advance(1ms);
    ASSERT_EQ(presses().size(), 1u);
    EXPECT_EQ(mouse.recorded()[0].time - start, std::chrono::seconds(static_cast<std::int64_t>(thirtyDays)));
    EXPECT_EQ(MacroPlayer::delayOf(1e12), std::chrono::seconds(1'000'000'000)) << "about 31 years at most";
    queue.advance(std::chrono::seconds(1'000'000'000) - std::chrono::seconds(static_cast<std::int64_t>(thirtyDays)));
    EXPECT_EQ(presses().size(), 2u);
    EXPECT_EQ(presses()[1].button, MouseButton::right);
}

TEST_F(MacroPlayerTest, AStopPostsNothingMoreAndReportsNothing) {
    const struct {
        const char* name;
        // Stops the playback after the first step: from the main thread between steps, or from the hook the
        // engine's queue runs before each step (the key watcher handing out an Escape).
        bool fromHook;
    } cases[] = {{"between steps", false}, {"before a due step", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.clear();
        playedSteps = endedReports = 0;
        bool stopAtNextStep = false;
        engine.setBeforeClick([&] {
            if (stopAtNextStep) engine.stopPlayback();
        });
        engine.play(dense(1000), counted());
        queue.runPending();
        ASSERT_TRUE(queue.fireNextTimer());
        ASSERT_EQ(presses().size(), 1u);
        if (c.fromHook) {
            stopAtNextStep = true;
        } else {
            engine.stopPlayback();
        }
        queue.advance(1s);
        mainQueue.drain();
        EXPECT_EQ(presses().size(), 1u) << "steps already due post nothing";
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(endedReports, 0);
        EXPECT_EQ(queue.liveTimers(), 0u);
        engine.setBeforeClick({});
    }
}

TEST_F(MacroPlayerTest, TheCornerStopEndsThePlaybackBeforeTheStepPosts) {
    int asked = 0;
    auto options = counted();
    options.stopsHere = [&] { return ++asked == 2; };
    engine.play({record(0.1), record(0.2), record(0.3)}, options);
    queue.advance(1s);
    mainQueue.drain();
    EXPECT_EQ(presses().size(), 1u);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(playedSteps, 1);
    EXPECT_EQ(endedReports, 1);
    EXPECT_FALSE(engine.isPlaying());
}

// A dense macro must not flood the main thread: its steps come as one report at a time.
TEST_F(MacroPlayerTest, StepsDueTogetherComeAsOneReport) {
    engine.play(dense(1000), counted());
    queue.advance(0ns);
    while (queue.fireNextTimer() && engine.isPlaying()) {
    }
    EXPECT_EQ(mainQueue.pendingPosted(), 2u) << "one report of the steps, one of the end";
    mainQueue.drain();
    EXPECT_EQ(playedReports, 1);
    EXPECT_EQ(playedSteps, 1000);
    EXPECT_EQ(endedReports, 1);
}

TEST_F(MacroPlayerTest, PlayingAgainEndsThePlaybackUnderWay) {
    engine.play({record(0.5, ClickType::left), record(1.0, ClickType::left)}, counted());
    engine.play({record(0.75, ClickType::right)}, counted());
    queue.advance(2s);
    mainQueue.drain();
    ASSERT_EQ(presses().size(), 1u);
    EXPECT_EQ(presses()[0].button, MouseButton::right);
    EXPECT_EQ(endedReports, 1);
}

// The emergency stop ends whatever runs: a playback and a clicking run beside it alike, and its releases are the
// last events of either.
TEST_F(MacroPlayerTest, TheEmergencyStopEndsThePlaybackAndAClickingRunBesideIt) {
    for (const bool withRun : {false, true}) {
        SCOPED_TRACE(withRun ? "with a clicking run" : "playback alone");
        mouse.clear();
        endedReports = 0;
        ClickConfig config(Date(std::chrono::seconds(1'700'000'000)));
        if (withRun) {
            ASSERT_TRUE(engine.start(config));
        }
        engine.play(dense(1000), counted());
        queue.runPending();
        ASSERT_TRUE(queue.fireNextTimer());
        ASSERT_EQ(presses().size(), 1u);
        engine.emergencyStop();
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_FALSE(engine.isRunning());
        const auto atStop = mouse.events().size();
        queue.advance(5s);
        mainQueue.drain();
        EXPECT_EQ(mouse.events().size(), atStop) << "nothing of either after the stop";
        ASSERT_GE(atStop, 3u);
        for (std::size_t i = atStop - 3; i < atStop; ++i) {
            EXPECT_EQ(mouse.events()[i].kind, MouseEvent::Kind::buttonUp) << "the releases come last";
        }
        EXPECT_EQ(endedReports, 0);
        EXPECT_EQ(queue.liveTimers(), 0u);
    }
}

// On the engine's own thread, against a stop from another thread: once stop() has returned, nothing more arrives.
TEST(MacroPlayerThreads, AStopFromAnotherThreadEndsADenseMacroAtOnce) {
    platform::FakeClock unused;
    platform::ManualMainQueue mainQueue{unused};
    platform::SerialQueue queue("macro-player-test");
    platform::FakeMouseInput mouse;
    ScriptedRandom random;
    ClickEngine engine{mouse, mainQueue, queue, platform::SystemClock::instance(), random};
    engine.play(dense(100'000), {});
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (mouse.operationCount() < 100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(mouse.operationCount(), 100);
    engine.stopPlayback();
    const int atStop = mouse.operationCount();
    EXPECT_FALSE(engine.isPlaying());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(mouse.operationCount(), atStop);
    EXPECT_LT(atStop, 100'000);
}

}  // namespace
}  // namespace clicktrove::testing
