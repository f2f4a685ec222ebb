/*
 * Runs a benchmark at several sizes, each in a forked child, so that one size's memory use can't
 * carry over into the next. Negative sizes are clamped to 0, and atoi reads anything that isn't a
 * number as 0. Each child leaves through _Exit with run's result, which skips static destructors
 * and stdio flushing.
 */
#include "support/sizes_in_own_processes.hpp"

#include "support/proc_sampler.hpp"

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

int runSizesInOwnProcesses(int argc, char** argv, const char* name, const char* flag,
                           const std::function<int(int size)>& run) {
    const std::string option = std::string("--") + flag;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (option == argv[i] && i + 1 < argc) {
            sizes.push_back(std::max(0, std::atoi(argv[++i])));
        } else {
            std::fprintf(stderr, "usage: %s [%s N]...\n", name, option.c_str());
            return 2;
        }
    }
    if (sizes.empty()) sizes = {100, 1000, 10000};
    std::printf("%s: offscreen, 760x600, load average %s\n", name, machineLoadAverage().c_str());
    // Flushed before forking, so the heading isn't left in the buffer each child inherits, where
    // any flush done by run would print it again.
    std::fflush(stdout);
    int failures = 0;
    for (const int size : sizes) {
        const pid_t child = ::fork();
        if (child == 0) std::_Exit(run(size));
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal or exiting non-zero counts as one failure; every size runs
        // regardless.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace bench
