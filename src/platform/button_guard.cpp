#include "platform/button_guard.hpp"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace clicktrove::platform {

namespace {
// True once the program's end of the pipe is closed; false while the program may still write.
bool endReached(int endFd) {
    char buffer[64];
    const ssize_t n = ::read(endFd, buffer, sizeof buffer);
    return n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
}
}  // namespace

void ButtonGuard::watch(int endFd, pid_t program, const HeldButtons& held, const Release& release) {
    // Every signal is let through during the wait alone, so that one arriving between the parent check and the
    // wait still ends that wait instead of being handled before it.
    sigset_t duringWait;
    sigemptyset(&duringWait);
    while (::getppid() == program) {
        pollfd fd{endFd, POLLIN, 0};
        const int ready = ::ppoll(&fd, 1, nullptr, &duringWait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && endReached(endFd)) break;
    }
    const auto buttons = held.held();
    if (!buttons.empty()) release(buttons);
}

}  // namespace clicktrove::platform
