#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace clicktrove::platform {

// The buttons the program holds down at the display server, by physical button number, as a count of the
// posting connections that hold each. The process's own record lives in a page shared with the button guard
// (x11_button_guard.hpp), which reads it only once the program is gone: noting a press or a release is a plain
// atomic add on the posting path, no system call, and safe from any thread or signal handler.
class HeldButtons {
public:
    // X button numbers are one byte.
    static constexpr unsigned int kButtons = 256;

    HeldButtons() = default;
    HeldButtons(const HeldButtons&) = delete;
    HeldButtons& operator=(const HeldButtons&) = delete;

    void pressed(unsigned int button) noexcept;
    void released(unsigned int button) noexcept;
    // The buttons some connection still holds, in ascending order.
    std::vector<unsigned int> held() const;

    // The process's record: in a shared anonymous mapping, so that a process forked from this one sees every
    // later change; in ordinary memory when no such mapping can be made (nothing then outlives the process).
    static HeldButtons& shared();

private:
    std::array<std::atomic<std::uint32_t>, kButtons> counts_{};
};

}  // namespace clicktrove::platform
