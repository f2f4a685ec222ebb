#pragma once

#include "platform/scheduling_system.hpp"

#include <chrono>

namespace clicktrove::platform {

// How long a thread may run without blocking. A real-time thread that runs RLIMIT_RTTIME without a blocking
// system call gets SIGXCPU, then SIGKILL: RealtimeKit demands a limit of at most 200 ms, and a timing thread
// whose work left no time to sleep between deadlines would spin into it. A thread that keeps within the bound
// sleeps for real at least once per budget, which restarts the kernel's count. Not thread safe.
//
// The kernel counts the scheduler ticks at which the thread is on its CPU, from the wake-up that ended its last
// sleep; the count restarts there, not when the thread next looks at its clock. A tick counts whatever it
// interrupted: on a virtual machine whose CPU the host took away, the tick that comes when the CPU is given back
// lands on the thread, which ran nothing in the meantime, and the thread's CPU clock leaves that stolen time out.
// So the bound counts a run from the reading taken before the sleep that ended it (what the thread ran on its CPU
// after the wake-up, before it looked, counts too), in the thread's CPU time up to the first reading after the
// sleep, and in the time that passed from there: the thread has not slept since, so it held its CPU all along.
class SpinBound {
public:
    // What the kernel's count depends on, read off one thread.
    struct Reading {
        // Voluntary context switches: each is a real sleep, which restarts the count at its wake-up. A timed wait
        // that ends before the thread is descheduled (a short one often does) is none.
        long sleeps = 0;
        std::chrono::nanoseconds cpu{0};
        // When it was taken.
        std::chrono::steady_clock::time_point time{};
    };

    // A sleep long enough that the thread really leaves the CPU (a shorter one may end before it is descheduled),
    // for a thread that must sleep before it runs on.
    static constexpr std::chrono::microseconds kBreather{50};
    // The sleep after a breather that ended before the thread left its CPU. On a loaded virtual machine the host
    // takes the CPU away when the thread sets a timer earlier than the next scheduler tick (which reprograms the
    // CPU's timer, a trap to the host), often for longer than a breather: it has run out when the CPU comes back,
    // and the tick that comes with it lands on the thread: traced under load, eight breathers in a row never slept,
    // 1-3.5 ms apart. One longer than a tick sets no earlier timer, and outlasts such a pause.
    static constexpr std::chrono::nanoseconds kLongBreather = std::chrono::milliseconds(10);

    // The most any thread goes without sleeping, even without a limit: a real-time thread that never sleeps
    // starves everything else on its core.
    static constexpr std::chrono::nanoseconds kMaxRun = std::chrono::milliseconds(10);

    // A quarter of the limit (soft or hard, whichever is lower), at most kMaxRun: the kernel counts in
    // scheduler ticks, so the bound keeps well clear of the limit.
    static std::chrono::nanoseconds budgetFor(const SchedulingSystem::Limit& realTimeBudget);

    // The calling thread's reading: two system calls, well under a microsecond each.
    static Reading readCallingThread();

    // start: the thread's reading when its run began.
    SpinBound(std::chrono::nanoseconds budget, Reading start) : budget_(budget), last_(start), heldSince_(start.time) {}

    // Takes a newer reading of the thread. A sleep since the previous one ended after that reading was taken, so
    // the run is counted from there: in CPU time up to this reading, in time passed after it.
    void note(Reading now) {
        if (now.sleeps != last_.sleeps) {
            ranBefore_ = now.cpu - last_.cpu;
            heldSince_ = now.time;
        }
        last_ = now;
    }
    // Sleeps until the thread has really slept, if it has used its budget: a breather first, then long breathers
    // while they end before the thread left its CPU. Notes the readings.
    void breatheIfDue();
    // As of the last reading: whether running on the CPU for `spin` more keeps within the budget.
    bool maySpinFor(std::chrono::nanoseconds spin) const { return ran() + spin <= budget_; }
    // As of the last reading: whether the thread has used its budget and must sleep before it runs on.
    bool mustSleep() const { return ran() >= budget_; }
    // The run as of `now` without a new reading, counted as though the thread had not slept since the last one:
    // never less than the kernel's count, so whatever it allows is allowed, and a reading (two system calls) is
    // needed only when it does not. A thread that sleeps every tick then reads itself about once a budget.
    std::chrono::nanoseconds ranAtMost(std::chrono::steady_clock::time_point now) const {
        return ranBefore_ + (now - heldSince_);
    }

    std::chrono::nanoseconds budget() const { return budget_; }

private:
    std::chrono::nanoseconds ran() const { return ranBefore_ + (last_.time - heldSince_); }

    std::chrono::nanoseconds budget_;
    Reading last_;
    // The run so far: the CPU time from the reading before the last sleep to the first one after it, and when that
    // first one was taken.
    std::chrono::nanoseconds ranBefore_{0};
    std::chrono::steady_clock::time_point heldSince_;
};

}  // namespace clicktrove::platform
