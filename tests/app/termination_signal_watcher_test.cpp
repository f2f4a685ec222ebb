#include "app/termination_signal_watcher.hpp"
#include "support/wait_until.hpp"

#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

using clicktrove::TerminationSignalWatcher;
using clicktrove::testing::waitUntil;

namespace {

// The handler a signal has now.
void (*handlerOf(int signal))(int) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

std::string nameOf(int signal) {
    const char* name = sigabbrev_np(signal);
    return name ? name : "RT" + std::to_string(signal - SIGRTMIN);
}

// Each of these would otherwise end the process on the spot, the run's buttons left down: a signal the watcher
// missed ends this test's process.
TEST(TerminationSignalWatcher, EverySignalThatWouldEndTheProcessAsksForTheQuitInstead) {
    const std::vector<int> ending{SIGTERM,   SIGINT,  SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,      SIGPWR,
                                  SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGXFSZ, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
    TerminationSignalWatcher watcher;
    std::atomic<int> requests = 0;
    watcher.setAtSignal([&] { ++requests; });
    int sent = 0;
    for (const int signal : ending) {
        SCOPED_TRACE(nameOf(signal));
        ASSERT_EQ(::raise(signal), 0);
        ++sent;
        EXPECT_TRUE(waitUntil([&] { return requests.load() >= sent; }));
    }
}

// Faults of the process stay with the crash handler, SIGPIPE stays ignored and SIGXCPU stays with the real-time
// overrun guard; and a watcher gone leaves the defaults behind.
TEST(TerminationSignalWatcher, TakesNoOtherSignalAndGivesBackTheDefaults) {
    const auto terminate = [] { return handlerOf(SIGTERM); };
    {
        TerminationSignalWatcher watcher;
        const auto watching = terminate();
        for (const int signal :
             {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE, SIGXCPU, SIGCHLD}) {
            SCOPED_TRACE(nameOf(signal));
            EXPECT_NE(handlerOf(signal), watching);
        }
    }
    for (const int signal : {SIGTERM, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMAX}) {
        SCOPED_TRACE(nameOf(signal));
        EXPECT_EQ(handlerOf(signal), SIG_DFL);
    }
}

}  // namespace
