// The bound on how long a timing thread goes without sleeping: the budget a real-time limit leaves, and a
// real-time queue whose timer never leaves it time to sleep, run in a child under a small RLIMIT_RTTIME (the
// kernel kills a real-time thread that runs past it without blocking).
#include "platform/spin_bound.hpp"
#include "platform/serial_queue.hpp"
#include "support/real_time.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using clicktrove::platform::SerialQueue;
using clicktrove::platform::SpinBound;
using Limit = clicktrove::platform::SchedulingSystem::Limit;

namespace {

TEST(SpinBound, BudgetIsAQuarterOfTheLowerRealTimeLimitAndNeverMoreThanTheMaximum) {
    const struct {
        Limit limit;
        std::chrono::nanoseconds budget;
    } cases[] = {
        {{std::nullopt, std::nullopt}, SpinBound::kMaxRun},
        {{200'000, 200'000}, SpinBound::kMaxRun},
        {{20'000, std::nullopt}, 5ms},
        {{std::nullopt, 8'000}, 2ms},
        {{40'000, 12'000}, 3ms},
        {{0, 0}, 0ns},
        {{UINT64_MAX, UINT64_MAX}, SpinBound::kMaxRun},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpinBound::budgetFor(c.limit), c.budget)
            << "soft " << c.limit.soft.value_or(0) << " hard " << c.limit.hard.value_or(0);
    }
}

using Reading = SpinBound::Reading;

TEST(SpinBound, ARunIsTheCpuTimeUpToTheFirstReadingAfterTheLastSleepAndAllTheTimeSince) {
    const auto t = std::chrono::steady_clock::time_point{} + 1s;
    SpinBound bound(5ms, Reading{0, 100ms, t});
    bound.note({0, 101ms, t + 2ms});
    EXPECT_TRUE(bound.maySpinFor(3ms));
    EXPECT_FALSE(bound.maySpinFor(3ms + 1ns));
    EXPECT_FALSE(bound.mustSleep());
    // The CPU clock stood still while time passed: the host took the virtual CPU away, or interrupts took it. The
    // thread did not sleep, so it held its CPU, and the kernel counts the ticks that land on it all the same.
    bound.note({0, 101ms, t + 5ms});
    EXPECT_TRUE(bound.mustSleep()) << "5 ms on the CPU, 1 ms of them in the thread's CPU time";

    // A sleep between the readings at 5 and 40 ms: however long it was, the kernel's count restarted at its
    // wake-up, and what the thread ran on its CPU after that, before it looked, is part of the new run.
    bound.note({1, 105ms, t + 40ms});
    EXPECT_FALSE(bound.mustSleep());
    EXPECT_TRUE(bound.maySpinFor(1ms));
    EXPECT_FALSE(bound.maySpinFor(1ms + 1ns)) << "4 ms may have been run since the wake-up";
    bound.note({1, 105ms, t + 41ms});
    EXPECT_TRUE(bound.mustSleep());
}

// Without a new reading the thread may have slept or not: the count assumes it has not, so it is never below the
// run the kernel counts, and a reading that finds a sleep brings it back down.
TEST(SpinBound, WithoutAReadingARunIsCountedAsThoughTheThreadHadNotSlept) {
    const auto t = std::chrono::steady_clock::time_point{} + 1s;
    SpinBound bound(5ms, Reading{0, 100ms, t});
    EXPECT_EQ(bound.ranAtMost(t + 3ms), 3ms);
    bound.note({0, 101ms, t + 2ms});
    EXPECT_EQ(bound.ranAtMost(t + 2ms), 2ms) << "the last reading's count";
    EXPECT_EQ(bound.ranAtMost(t + 6ms), 6ms) << "no sleep since: all the time passed is on the CPU";
    // Readings skipped over a sleep: the CPU time since the last one before it (1 ms, some of it before the sleep)
    // counts whole.
    bound.note({3, 102ms, t + 30ms});
    EXPECT_EQ(bound.ranAtMost(t + 30ms), 1ms);
    EXPECT_EQ(bound.ranAtMost(t + 32ms), 3ms);
    EXPECT_FALSE(bound.mustSleep());
}

TEST(SpinBound, BreathingReturnsOnceTheThreadHasReallySleptAndOnlyWhenItsBudgetIsUsed) {
    for (const std::chrono::nanoseconds budget : {0ns, 1ns, std::chrono::nanoseconds(1ms)}) {
        SpinBound bound(budget, SpinBound::readCallingThread());
        const Reading start = SpinBound::readCallingThread();
        while (SpinBound::readCallingThread().cpu < start.cpu + 1ms) {
        }
        bound.breatheIfDue();
        EXPECT_GT(SpinBound::readCallingThread().sleeps, start.sleeps) << "budget " << budget.count() << " ns";
    }
    SpinBound rested(1s, SpinBound::readCallingThread());
    const Reading before = SpinBound::readCallingThread();
    rested.breatheIfDue();
    EXPECT_EQ(SpinBound::readCallingThread().sleeps, before.sleeps) << "a thread within its budget runs on";
}

TEST(SpinBound, TheCallingThreadsReadingCountsItsCpuTimeAndItsSleeps) {
    const Reading start = SpinBound::readCallingThread();
    Reading spun = start;
    while (spun.cpu < start.cpu + 2ms) spun = SpinBound::readCallingThread();
    EXPECT_EQ(spun.sleeps, start.sleeps) << "a thread that only ran did not sleep";
    // The wall clock brackets both CPU readings: a virtual CPU stolen by the host while the thread is current counts
    // as the thread's own CPU time, so a steal outside the bracket (seen under load) would count on one side only.
    const auto before = std::chrono::steady_clock::now();
    const Reading awake = SpinBound::readCallingThread();
    std::this_thread::sleep_for(2ms);
    const Reading slept = SpinBound::readCallingThread();
    const auto passed = std::chrono::steady_clock::now() - before;
    EXPECT_GT(slept.sleeps, awake.sleeps);
    // Whatever else the time held (a wait for a CPU, or a stolen virtual CPU), the sleep's 2 ms are not in its CPU
    // time.
    EXPECT_GE(passed - (slept.cpu - awake.cpu), 2ms) << "the time asleep is not CPU time";
}

// Deadlines 5 us apart, each set by the handler of the one before: closer than any wake-up lateness the queue
// learns, so without the bound it would wait every one out on the CPU and never sleep again.
int runTimerThatLeavesNoTimeToSleep(rlimit budget, std::chrono::milliseconds length) {
    if (::setrlimit(RLIMIT_RTTIME, &budget) != 0) return 2;
    std::atomic<bool> realTime{false};
    std::promise<void> done;
    {
        SerialQueue queue("test.spin", SerialQueue::Priority::timeCritical);
        const auto until = std::chrono::steady_clock::now() + length;
        std::unique_ptr<clicktrove::platform::OneShotTimer> timer;
        timer = queue.createTimer([&] {
            realTime = clicktrove::testing::callingThreadPolicy() == SCHED_RR;
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) {
                done.set_value();
                return;
            }
            timer->schedule(now + 5us);
        });
        queue.async([&] { timer->schedule(std::chrono::steady_clock::now() + 1ms); });
        done.get_future().wait();
        timer.reset();
    }
    return realTime ? 0 : 3;
}

TEST(SpinBound, ARealTimeQueueThatIsNeverLeftTimeToSleepStaysClearOfTheRealTimeLimit) {
    if (!clicktrove::testing::threadsMayRunRealTime())
        GTEST_SKIP() << "this process may not run threads at real-time priority";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Equal soft and hard limits, as RealtimeKit sets them. The kernel counts the limit in whole scheduler ticks
    // that find the thread on its CPU, also those that land while a virtual machine's host holds the CPU or
    // while the thread serves interrupt work in the kernel; no bound kept in user space sees those. At 200 ms,
    // RealtimeKit's default, the bound keeps the thread at real time. At 80 ms, the shortest budget the program
    // takes up, such ticks may reach the soft limit on a busy host: the thread is then demoted, never killed.
    struct Case {
        rlim_t limit;
        bool mayBeDemoted;
    };
    for (const Case c : {Case{80'000, true}, Case{200'000, false}}) {
        SCOPED_TRACE("RLIMIT_RTTIME " + std::to_string(c.limit) + " us");
        const auto length = std::max(400ms, std::chrono::milliseconds(3 * c.limit / 1000));
        // Exit status 3 when it was demoted (SIGXCPU), killed by SIGKILL when it spun past the hard limit.
        const auto stayedRealTimeOrWasDemoted = [&](int status) {
            return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (c.mayBeDemoted && WEXITSTATUS(status) == 3));
        };
        EXPECT_EXIT(std::exit(runTimerThatLeavesNoTimeToSleep({c.limit, c.limit}, length)), stayedRealTimeOrWasDemoted,
                    "");
    }
}

}  // namespace
