#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace clicktrove::platform {

// What a thread sleeps on until another thread has news for it or a deadline passes: one futex word. A
// condition variable hands its mutex back from a wait marked as contended, so the thread's next unlock is one
// more system call; a timing thread that wakes a thousand times a second would pay it at every tick.
//
// The sleeper takes a ticket while it still holds whatever guards the state it waits on, releases that, and
// sleeps with the ticket: a notify() after the ticket was taken ends the sleep, or keeps it from starting.
class WakeSignal {
public:
    using Clock = std::chrono::steady_clock;

    std::uint32_t ticket() const { return word_.load(std::memory_order_seq_cst); }
    // Sleeps until notify() is called after ticket was taken, or until deadline (none: no limit). False when it
    // ended at the deadline; true otherwise, which may also be a spurious wake-up.
    bool waitUntil(std::uint32_t ticket, std::optional<Clock::time_point> deadline);
    // Costs a system call only while a thread sleeps.
    void notify();

private:
    std::atomic<std::uint32_t> word_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace clicktrove::platform
