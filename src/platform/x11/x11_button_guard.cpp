#include "platform/x11/x11_button_guard.hpp"

#include "platform/button_guard.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <climits>
#include <csignal>

namespace clicktrove::platform {

namespace {

// The signal the kernel sends the guard when the program is gone: it interrupts the wait, which then sees the
// new parent. The pipe tells first in every case but a forked child of the program that kept the pipe open.
constexpr int kProgramGone = SIGUSR1;

constexpr int kEndFd = 3;

void interruptOnly(int) {}

int endOfDisplay(Display*) {
    // The server is gone, or refuses this client: nothing is left to release on it.
    ::_exit(0);
}

[[noreturn]] void runGuard(int endFd, pid_t program, const HeldButtons& held) {
    // Only the pipe's end and nothing else of the program: a pipe the program's own parent waits on (a test's
    // reading of its output, a launcher's) must close when the program ends, not when the guard does.
    if (endFd != kEndFd) {
        ::dup2(endFd, kEndFd);
        ::close(endFd);
    }
    ::close_range(kEndFd + 1, UINT_MAX, 0);
    const int devNull = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(devNull, fd);
    if (devNull > 2) ::close(devNull);

    ::prctl(PR_SET_NAME, "button-guard");
    // Out of the terminal's foreground group: Ctrl+C and Ctrl+\ reach the program, which ends its run itself, and
    // not the guard, which must outlive it.
    ::setpgid(0, 0);
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = interruptOnly;
    sigemptyset(&action.sa_mask);
    ::sigaction(kProgramGone, &action, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, kProgramGone);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    ::prctl(PR_SET_PDEATHSIG, kProgramGone);

    ButtonGuard::watch(kEndFd, program, held, X11ButtonGuard::releaseOnDisplay);
    ::_exit(0);
}

}  // namespace

bool X11ButtonGuard::start(HeldButtons& held) {
    int pipeFds[2];
    // Close-on-exec: a program the user starts from this one must not keep the guard waiting.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t program = ::getpid();
    const pid_t guard = ::fork();
    if (guard == 0) {
        ::close(pipeFds[1]);
        runGuard(pipeFds[0], program, held);
    }
    ::close(pipeFds[0]);
    if (guard < 0) {
        ::close(pipeFds[1]);
        return false;
    }
    // The write end stays open, unused, until the process ends.
    return true;
}

void X11ButtonGuard::releaseOnDisplay(const std::vector<unsigned int>& buttons) {
    XSetIOErrorHandler(endOfDisplay);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        // Releases only: XTest ignores the release of a button its device does not hold, and a press the program
        // made is let go of exactly as the program's own stop would.
        for (const unsigned int button : buttons) XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XCloseDisplay(display);
}

}  // namespace clicktrove::platform
