// One run's phases, grid and timer kept in step, on a manual queue: what the timer fires, and when.
#include "engine/active_run.hpp"
#include "engine_fixture.hpp"

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using clicktrove::ActiveRun;
using clicktrove::ActiveRunPhase;
using clicktrove::ClickConfig;
using clicktrove::ClickTargetChooser;
using clicktrove::TickPhase;

namespace {

class ActiveRunTest : public ::testing::Test {
protected:
    // A 100 ms run whose timer's handler begins a tick and, when it is the run's to click, records when and lays
    // the next deadline at once.
    ActiveRun& start(ClickConfig config) {
        config.intervalSeconds = 0;
        config.intervalMilliseconds = 100;
        auto shared = std::make_shared<const ClickConfig>(std::move(config));
        auto targets = std::make_shared<ClickTargetChooser>(shared, input, random);
        auto timer = queue.createTimer([this] {
            const auto firedAt = clock.monotonicNow();
            if (!run->beginTick(firedAt)) return;
            const auto due = run->deadline();
            clicks.push_back(firedAt - origin);
            if (onTick) onTick();
            run->armNextTick(due, firedAt, std::nullopt, random);
        });
        run.emplace(7, std::move(shared), std::move(targets), std::move(timer), clock);
        return *run;
    }

    clicktrove::platform::FakeClock clock;
    clicktrove::platform::ManualWorkQueue queue{clock};
    clicktrove::platform::FakeMouseInput input{clock};
    clicktrove::testing::ScriptedRandom random;
    const std::chrono::steady_clock::time_point origin = clock.monotonicNow();
    std::optional<ActiveRun> run;
    std::vector<std::chrono::nanoseconds> clicks;
    std::function<void()> onTick;
};

TEST_F(ActiveRunTest, WaitsForItsScheduledStartLookingAtTheWallClockEverySecond) {
    ClickConfig config(clock.now());
    config.scheduledStartEnabled = true;
    config.scheduledStartTime = clock.now() + 2500ms;
    auto& r = start(config);
    EXPECT_EQ(r.phase(), ActiveRunPhase::waitingForStart);
    EXPECT_EQ(queue.nextDeadline(), origin + 1s) << "no further than the next look at the wall clock";
    // The machine slept for a second: the monotonic clock stood still, the wall clock did not.
    clock.setNow(clock.now() + 1s);
    queue.advance(1s);
    EXPECT_EQ(queue.nextDeadline(), origin + 1500ms);
    EXPECT_EQ(r.phase(), ActiveRunPhase::waitingForStart);
    queue.advance(1s);
    EXPECT_EQ(clicks.front(), 1500ms);
    EXPECT_EQ(r.phase(), ActiveRunPhase::clicking);
}

// A pause 200 or 300 ms into a 100 ms run, a resume a second later. Where the tick stood when the pause came
// decides what was left of the wait; the resume waits that long, and no less than a first tick.
TEST_F(ActiveRunTest, APauseReadsWhereTheTickStood) {
    const struct {
        const char* name;
        TickPhase pausedIn;
        // From the start, up to 1.6 s.
        std::vector<std::chrono::nanoseconds> clicks;
    } cases[] = {
        // 100 ms were left.
        {"armed", TickPhase::armed, {1500ms, 1600ms}},
        // Taken by the queue just before the pause: that tick clicks nothing, not even once resumed.
        {"fired", TickPhase::fired, {1600ms}},
        // It would have laid the next deadline 100 ms on; laid by the resume while the tick worked, that one holds.
        {"posting", TickPhase::posting, {300ms, 1600ms}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        const auto begun = clock.monotonicNow() - origin;
        auto& r = start(ClickConfig(clock.now()));
        const auto pauseAndResume = [&] {
            EXPECT_EQ(r.tickPhase(), c.pausedIn == TickPhase::posting ? TickPhase::posting : TickPhase::armed);
            r.pause();
            EXPECT_TRUE(r.isPaused());
            clock.advance(1s);
            r.resume();
        };
        if (c.pausedIn == TickPhase::armed) {
            queue.advance(200ms);
            pauseAndResume();
        } else if (c.pausedIn == TickPhase::fired) {
            queue.setTimerTakenHook(pauseAndResume);
        } else {
            onTick = [&] {
                onTick = nullptr;
                pauseAndResume();
            };
        }
        queue.advance(begun + 1600ms - (clock.monotonicNow() - origin));
        for (auto& t : clicks) t -= begun;
        EXPECT_EQ(clicks, c.clicks);
        r.end();
        r.takeTimer().reset();
        run.reset();
    }
}

TEST_F(ActiveRunTest, AnEndedRunsTimerFiresNoMorePausedOrNot) {
    for (const bool paused : {false, true}) {
        auto& r = start(ClickConfig(clock.now()));
        if (paused) r.pause();
        r.end();
        queue.advance(1s);
        EXPECT_TRUE(clicks.empty());
        EXPECT_TRUE(r.abortToken().stop_requested());
        r.takeTimer().reset();
        EXPECT_EQ(queue.liveTimers(), 0u);
        run.reset();
    }
}

}  // namespace
