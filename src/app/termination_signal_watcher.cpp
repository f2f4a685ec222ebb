#include "app/termination_signal_watcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace clicktrove {

namespace {
int pipeFds[2] = {-1, -1};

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
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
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
