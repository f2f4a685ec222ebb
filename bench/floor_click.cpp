// The floor: what posting a click costs on this machine and nothing else. One thread at round-robin real time
// sleeps to an absolute grid with clock_nanosleep and posts an XTest press and release at the pointer with one
// XFlush a tick; no reading of the pointer, no bookkeeping. app_click_rate runs it beside the program and xdotool
// and counts its presses the same way.
//
//   floor_click --display D --interval-ms N --ticks N [--priority P]
//
// --priority 0 leaves the thread at normal priority (also when the process may not raise it). At the end it says
// on stdout how it ran and the process's CPU time over the ticks alone (not the connection's set-up):
//   floor_click: SCHED_RR cpu 0.123456 s wall 3.050000 s
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sched.h>
#include <sys/prctl.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void advance(timespec& t, long long ns) {
    const long long total = t.tv_nsec + ns;
    t.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    t.tv_nsec = static_cast<long>(total % 1'000'000'000);
}

double seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string display;
    double intervalMs = 0;
    long ticks = 0;
    int priority = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--display") == 0) {
            display = argv[i + 1];
        } else if (std::strcmp(argv[i], "--interval-ms") == 0) {
            intervalMs = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--ticks") == 0) {
            ticks = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--priority") == 0) {
            priority = std::atoi(argv[i + 1]);
        } else {
            break;
        }
    }
    if (display.empty() || !(intervalMs > 0) || ticks <= 0) {
        std::fprintf(stderr, "usage: floor_click --display D --interval-ms N --ticks N [--priority P]\n");
        return 2;
    }
    Display* x = XOpenDisplay(display.c_str());
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!x || !XTestQueryExtension(x, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "floor_click: no XTest on %s\n", display.c_str());
        return 1;
    }
    // As the program's timing thread runs: the smallest timer slack, and the same real-time priority.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    bool raised = false;
    if (priority > 0) {
        sched_param param{};
        param.sched_priority = priority;
        raised = ::sched_setscheduler(0, SCHED_RR, &param) == 0;
    }

    const auto period = static_cast<long long>(intervalMs * 1e6);
    timespec next{}, cpuStart{}, cpuEnd{}, end{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    const timespec start = next;
    for (long i = 0; i < ticks; ++i) {
        advance(next, period);
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XFlush(x);
    }
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    XCloseDisplay(x);
    std::printf("floor_click: %s cpu %.6f s wall %.6f s\n", raised ? "SCHED_RR" : "SCHED_OTHER",
                seconds(cpuEnd) - seconds(cpuStart), seconds(end) - seconds(start));
    return 0;
}
