#include "app/termination_signal_watcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <vector>

namespace clicktrove {

namespace {
int pipeFds[2] = {-1, -1};

// Every signal whose default action ends the process, apart from those that report a fault of the process itself
// (the crash handler's), SIGKILL and SIGSTOP (which nothing catches), SIGPIPE (ignored: a write to a server that
// went away must fail, not end the program) and SIGXCPU (the real-time overrun guard's: it demotes the thread).
// Each ends the program as SIGTERM does: the run ends as Escape ends it, in the history, its buttons up.
std::vector<int> terminationSignals() {
    std::vector<int> all{SIGTERM, SIGINT,  SIGHUP,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                         SIGPWR,  SIGPROF, SIGVTALRM, SIGIO,   SIGSTKFLT, SIGXFSZ};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
    return all;
}

void onSignal(int) {
    // The interrupted code may be about to read errno; the write must not change it under that code.
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing to do on failure: the pipe is full only when a request is already pending.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}
}  // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject* parent) : QObject(parent) {
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return;
    thread_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : terminationSignals()) ::sigaction(sig, &action, nullptr);
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int sig : terminationSignals()) ::sigaction(sig, &action, nullptr);
    if (thread_.joinable()) {
        thread_.request_stop();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TerminationSignalWatcher::setAtSignal(std::function<void()> hook) {
    std::lock_guard lock(hookLock_);
    atSignal_ = std::move(hook);
}

void TerminationSignalWatcher::watch(std::stop_token stop) {
    while (!stop.stop_requested()) {
        pollfd fds[2] = {{pipeFds[0], POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) continue;
        char buffer[16];
        while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
        std::function<void()> hook;
        {
            std::lock_guard lock(hookLock_);
            hook = atSignal_;
        }
        if (hook) hook();
        emit terminationRequested();
    }
}

}  // namespace clicktrove
