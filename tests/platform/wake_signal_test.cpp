#include "platform/wake_signal.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace clicktrove::platform {
namespace {

using Clock = WakeSignal::Clock;

// A notify that lands between the ticket and the sleep is the race a queue's thread meets whenever work is posted
// just as it goes to sleep: lost, the work would wait for the next deadline, or for ever.
TEST(WakeSignal, ANotifyAfterTheTicketEndsTheSleepBeforeItBegins) {
    WakeSignal signal;
    const auto ticket = signal.ticket();
    signal.notify();
    const auto far = Clock::now() + 1h;
    EXPECT_TRUE(signal.waitUntil(ticket, far));
    EXPECT_TRUE(signal.waitUntil(ticket, std::nullopt));
}

TEST(WakeSignal, ASleepEndsAtItsDeadlineNeverBefore) {
    WakeSignal signal;
    for (const auto ahead : {-1ms, 0ms, 2ms}) {
        SCOPED_TRACE(ahead.count());
        const auto deadline = Clock::now() + ahead;
        EXPECT_FALSE(signal.waitUntil(signal.ticket(), deadline));
        EXPECT_GE(Clock::now(), deadline);
    }
}

TEST(WakeSignal, ANotifyWakesAThreadAsleepWithoutADeadline) {
    WakeSignal signal;
    const auto ticket = signal.ticket();
    std::thread sleeper([&] { EXPECT_TRUE(signal.waitUntil(ticket, std::nullopt)); });
    // Most likely asleep by now, so the wake-up goes through the kernel; the test holds either way.
    std::this_thread::sleep_for(20ms);
    signal.notify();
    sleeper.join();
}

}  // namespace
}  // namespace clicktrove::platform
