#pragma once

#include "platform/held_buttons.hpp"

#include <sys/types.h>
#include <functional>
#include <vector>

namespace clicktrove::platform {

// What the button guard does once it runs, apart from the display: it waits for the program to be gone, then has
// the buttons the program's record still holds let go. While the program lives it only waits.
class ButtonGuard {
public:
    using Release = std::function<void(const std::vector<unsigned int>&)>;

    // Blocks until no writer is left on endFd (the program's end closes with the process, however the process
    // ends: a crash, SIGKILL, the out-of-memory killer), or until this process's parent is no longer `program`.
    // Anything written on the pipe is read and ignored. Then, when `held` still records a button, passes them all
    // to `release` once; a program that let go of its buttons itself leaves nothing to do.
    //
    // A signal that interrupts the wait has the parent checked again: it may be the parent-death signal, for a
    // program whose end of the pipe some forked child of its own still has open.
    static void watch(int endFd, pid_t program, const HeldButtons& held, const Release& release);
};

}  // namespace clicktrove::platform
