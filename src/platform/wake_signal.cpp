#include "platform/wake_signal.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <ctime>

namespace clicktrove::platform {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a plain 32-bit word");

long futex(std::atomic<std::uint32_t>& word, int op, std::uint32_t value, const timespec* timeout) {
    return ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), op, value, timeout, nullptr,
                     FUTEX_BITSET_MATCH_ANY);
}

}  // namespace

bool WakeSignal::waitUntil(std::uint32_t ticket, std::optional<Clock::time_point> deadline) {
    // The steady clock is CLOCK_MONOTONIC, the clock FUTEX_WAIT_BITSET takes an absolute time in.
    std::optional<timespec> at;
    if (deadline) {
        const auto since = deadline->time_since_epoch();
        if (since.count() < 0) return false;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        at = timespec{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
    }
    // Announced before the word is compared: a notify() either changes the word before the kernel compares it,
    // or sees this sleeper and wakes it.
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    long result = 0;
    if (word_.load(std::memory_order_seq_cst) == ticket) {
        result = futex(word_, FUTEX_WAIT_BITSET_PRIVATE, ticket, at ? &*at : nullptr);
    }
    const int error = result < 0 ? errno : 0;
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    return error != ETIMEDOUT;
}

void WakeSignal::notify() {
    word_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) futex(word_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

}  // namespace clicktrove::platform
