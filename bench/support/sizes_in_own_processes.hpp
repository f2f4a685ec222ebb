#pragma once

#include <functional>

namespace bench {

// Reads the sizes from "--<flag> N" arguments (100, 1,000 and 10,000 without any), prints the heading
// "<name>: offscreen, 760x600, load average ..." and runs `run` once per size in a process of its own, so that
// each size's peak memory is its own. Returns 2 on arguments it does not know, 1 when a size failed, else 0.
int runSizesInOwnProcesses(int argc, char** argv, const char* name, const char* flag,
                           const std::function<int(int size)>& run);

}  // namespace bench
