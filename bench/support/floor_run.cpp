/*
 * Runs the floor_click helper against a press counter and summarises what it produced. The counter
 * is centred and cleared and the old log removed. The helper then starts with its output appended
 * to that log. The bench waits for it to exit and allows a short moment for late presses. It then
 * scores the counter's presses over the window and reads the helper's scheduling policy and CPU
 * share from its summary line.
 */
#include "support/floor_run.hpp"

#include "support/child.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace bench {

namespace {

// The program's timing thread asks for round-robin priority 10; the floor runs where it does.
constexpr int kPriority = 10;

// Looks for the helper in this executable's directory through /proc/self/exe; if that link can't
// be read, the bare name is returned and posix_spawnp searches PATH.
std::string besideThisExecutable(const std::string& name) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? name : (self.parent_path() / name).string();
}

}  // namespace

FloorRun runFloor(PressCounter& counter, const std::string& display, double intervalMs, double seconds,
                  const std::string& log) {
    FloorRun run;
    counter.centrePointer();
    counter.reset();
    // Asks for 50 ticks beyond the window, e.g. 10 s at 20 ms gives 500 + 50 = 550, so presses
    // continue past the end where pressStats cuts.
    const long ticks = static_cast<long>(seconds * 1000.0 / intervalMs) + 50;
    std::error_code ignored;
    // spawn appends to the log, so lines from an earlier run would otherwise be parsed too.
    std::filesystem::remove(log, ignored);
    const pid_t pid =
        spawn({besideThisExecutable("floor_click"), "--display", display, "--interval-ms", std::to_string(intervalMs),
               "--ticks", std::to_string(ticks), "--priority", std::to_string(kPriority)},
              -1, nullptr, log);
    if (pid <= 0) return run;
    // Waits up to four times the run plus 5 s (45 s for 10 s) before killing the helper; its CPU
    // time is not used here.
    waitForCpuSeconds(pid, std::chrono::milliseconds(static_cast<long>((seconds * 4 + 5) * 1000.0)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.presses = pressStats(counter.presses(), seconds);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        char scheduling[32] = {};
        double cpu = 0, wall = 0;
        // Only lines matching the whole pattern count, and the last one wins; e.g. 0.3 s cpu in 10
        // s wall gives a share of 0.03, and zero wall gives 0.
        if (std::sscanf(line.c_str(), "floor_click: %31s cpu %lf s wall %lf s", scheduling, &cpu, &wall) == 3) {
            run.scheduling = scheduling;
            run.cpuShare = wall > 0 ? cpu / wall : 0;
        }
    }
    return run;
}

}  // namespace bench
