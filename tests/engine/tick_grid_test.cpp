// The deadline arithmetic of a run's ticks, in plain numbers: milliseconds from an origin.
#include "engine/tick_grid.hpp"

#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;
using clicktrove::TickGrid;
using clicktrove::TickPhase;
using Deadline = TickGrid::Deadline;
using ms = std::chrono::milliseconds;

namespace {

Deadline at(ms t) {
    return Deadline{} + t;
}

ms since(Deadline d) {
    return std::chrono::duration_cast<ms>(d - Deadline{});
}

TEST(TickGrid, AfterSaturatesAtTheEndOfTheClockAndIgnoresSpansThatAreNotPositive) {
    EXPECT_EQ(TickGrid::after(at(100ms), 50ms), at(150ms));
    EXPECT_EQ(TickGrid::after(at(100ms), 0ms), at(100ms));
    EXPECT_EQ(TickGrid::after(at(100ms), -50ms), at(100ms));
    EXPECT_EQ(TickGrid::after(Deadline::max() - 1ms, 1h), Deadline::max());
    EXPECT_EQ(TickGrid::after(at(1ms), std::chrono::nanoseconds::max()), Deadline::max());
}

TEST(TickGrid, TheFirstTickAndTheWaitForAScheduledStart) {
    TickGrid grid(100ms);
    EXPECT_EQ(since(grid.start(at(1000ms))), 1300ms);
    const struct {
        ms wallLeft;
        ms atLeast;
        ms deadline;
    } cases[] = {
        {200ms, 0ms, 1200ms},  // the start itself
        {10s, 0ms, 2000ms},    // no further than the next look at the wall clock
        {-5s, 0ms, 1000ms},    // passed: at once
        {-5s, 300ms, 1300ms},  // passed at a resume: a first tick's wait
        {500ms, 300ms, 1500ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallLeft.count());
        EXPECT_EQ(since(grid.towardsStart(at(1000ms), c.wallLeft, c.atLeast)), c.deadline);
        EXPECT_EQ(since(grid.deadline()), c.deadline);
    }
}

// The tick due at 400 ms of a 100 ms grid.
TEST(TickGrid, TheNextDeadlineKeepsToTheGridUnlessATickWasMoreThanAnIntervalLate) {
    const struct {
        const char* name;
        ms firedAt;
        ms drawn;
        std::optional<ms> dragEnded;
        ms next;
    } cases[] = {
        {"on time", 400ms, 100ms, {}, 500ms},
        {"late within an interval", 470ms, 100ms, {}, 500ms},
        {"exactly an interval late", 500ms, 100ms, {}, 500ms},
        {"more than an interval late starts again", 550ms, 100ms, {}, 650ms},
        {"jitter drawn", 400ms, 37ms, {}, 437ms},
        {"a drag's duration adds to the period", 400ms, 100ms, 900ms, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickGrid grid(100ms);
        const auto dragEnded = c.dragEnded ? std::optional(at(*c.dragEnded)) : std::nullopt;
        EXPECT_EQ(since(grid.next(at(400ms), at(c.firedAt), c.drawn, dragEnded, false)), c.next);
    }
}

// A 100 ms grid whose deadline is 400 ms, paused at 350 ms or 420 ms.
TEST(TickGrid, APauseKeepsWhatWasLeftOfTheWaitAsTheTickStood) {
    const struct {
        const char* name;
        TickPhase tick;
        bool drag;
        ms pausedAt;
        ms left;
    } cases[] = {
        {"armed", TickPhase::armed, false, 350ms, 50ms},
        {"armed, its deadline passed", TickPhase::armed, false, 420ms, 0ms},
        {"fired, not begun: it clicks nothing", TickPhase::fired, false, 350ms, 0ms},
        {"posting: about an interval after its own", TickPhase::posting, false, 420ms, 80ms},
        {"posting long past its own", TickPhase::posting, false, 900ms, 0ms},
        {"a drag cut short: an interval", TickPhase::posting, true, 900ms, 100ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickGrid grid(100ms);
        grid.start(at(100ms));
        grid.pause(at(c.pausedAt), c.tick, c.drag);
        EXPECT_EQ(grid.leftAtPause(), c.left);
    }
}

TEST(TickGrid, AResumeWaitsWhatWasLeftAndNeverLessThanAFirstTick) {
    const struct {
        ms interval;
        ms pausedAt;
        ms next;
    } cases[] = {
        {1000ms, 100ms, 10900ms},  // 900 ms were left
        {1000ms, 390ms, 10610ms},  // 610 ms were left
        {100ms, 50ms, 10300ms},    // 50 ms were left: a first tick's wait
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pausedAt.count());
        TickGrid grid(c.interval);
        grid.next(at(0ms), at(0ms), c.interval, std::nullopt, false);
        grid.pause(at(c.pausedAt), TickPhase::armed, false);
        EXPECT_EQ(since(grid.resume(at(10s))), c.next);
    }
}

// Paused and resumed while a tick worked: the resume laid a deadline already, and the later of the two holds.
TEST(TickGrid, ADeadlineLaidByAResumeDuringTheTickHoldsUnlessTheGridsOwnIsLater) {
    TickGrid grid(100ms);
    grid.start(at(0ms));
    grid.pause(at(300ms), TickPhase::posting, false);
    ASSERT_EQ(since(grid.resume(at(300ms))), 600ms);
    EXPECT_EQ(since(grid.next(at(300ms), at(300ms), 100ms, std::nullopt, true)), 600ms);
    EXPECT_EQ(since(grid.next(at(300ms), at(300ms), 800ms, std::nullopt, true)), 1100ms);
}

}  // namespace
