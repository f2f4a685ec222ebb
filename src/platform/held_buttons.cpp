#include "platform/held_buttons.hpp"

#include <sys/mman.h>
#include <new>

namespace clicktrove::platform {

// Counts in a page two processes map: the atomics must be usable there without a lock of this process.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void HeldButtons::pressed(unsigned int button) noexcept {
    if (button < kButtons) counts_[button].fetch_add(1, std::memory_order_relaxed);
}

void HeldButtons::released(unsigned int button) noexcept {
    if (button >= kButtons) return;
    // Never below zero: a release noted twice must not hide a later press of another connection.
    std::uint32_t count = counts_[button].load(std::memory_order_relaxed);
    while (count > 0 && !counts_[button].compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
}

std::vector<unsigned int> HeldButtons::held() const {
    std::vector<unsigned int> buttons;
    for (unsigned int b = 0; b < kButtons; ++b) {
        if (counts_[b].load(std::memory_order_relaxed) > 0) buttons.push_back(b);
    }
    return buttons;
}

HeldButtons& HeldButtons::shared() {
    static HeldButtons* const record = []() -> HeldButtons* {
        void* page = ::mmap(nullptr, sizeof(HeldButtons), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) {
            static HeldButtons fallback;
            return &fallback;
        }
        // Kept for the life of the process; the guard reads it after this process is gone.
        return new (page) HeldButtons();
    }();
    return *record;
}

}  // namespace clicktrove::platform
