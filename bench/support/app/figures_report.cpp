/*
 * Turns the bench's figures into text on stdout: start-up spreads, a table with one row per
 * interval run followed by detail lines for each run, and the quit checks. Figures held at 0 to
 * mean "not seen" are left out of spreads, and any ratio whose divisor is zero prints as 0. A
 * loaded row shows dashes in place of its after-run and idle CPU, and peer columns print as 0 when
 * the peers did not run.
 */
#include "support/app/figures_report.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {

namespace {

// Takes a copy so it can sort: {4, 1, 3, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2 = 2.5; empty
// gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printBusiestThreads(const char* when, const std::map<std::string, double>& shares) {
    std::vector<std::pair<double, std::string>> threads;
    for (const auto& [name, share] : shares) threads.emplace_back(share, name);
    // Reverse iterators give descending order by share, with ties ordered by name from last to
    // first; at most four are printed, as percentages of one core.
    std::sort(threads.rbegin(), threads.rend());
    std::printf("           busiest threads %s:", when);
    for (std::size_t i = 0; i < threads.size() && i < 4; ++i) {
        std::printf(" %s %.3f%%", threads[i].second.c_str(), threads[i].first * 100);
    }
    std::printf("\n");
}

// Nothing when there are no values.
void printSpread(const char* what, const std::string& after, const std::vector<double>& values) {
    if (values.empty()) return;
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    // %.0f rounds each figure to whole milliseconds.
    std::printf("%s median %.0f ms (min %.0f, max %.0f)%s\n", what, median(values), *least, *most, after.c_str());
}

}  // namespace

void printStartUp(const std::vector<LaunchTimes>& launches) {
    if (launches.empty()) {
        std::printf("start-up: no launch showed its window\n");
        return;
    }
    std::vector<double> mapped, framed, cpu;
    for (const auto& l : launches) {
        mapped.push_back(l.mappedMs);
        // Frame figures of 0 mean no frame was seen and are dropped, so the framed spread can
        // cover fewer launches than the mapped one.
        if (l.firstFrameMs > 0) framed.push_back(l.firstFrameMs);
        if (l.firstFrameCpuMs > 0) cpu.push_back(l.firstFrameCpuMs);
    }
    printSpread("start-up, exec to main window mapped:", " over " + std::to_string(mapped.size()) + " launches",
                mapped);
    printSpread("start-up, exec to its first frame:   ", "", framed);
    printSpread("start-up, CPU time to the first frame:", ", all threads", cpu);
}

void printIntervalTable(const std::vector<IntervalFigures>& rows, bool peer) {
    std::printf("\n%9s %5s %10s %10s %10s %10s %8s %8s %8s %8s %8s %8s %8s %7s %7s %7s %s\n", "interval", "load",
                "configured", "app", "floor", "xdotool", "app/xdo", "app CPU", "floorCPU", "xdo CPU", "CPU/flr",
                "post-run", "idle CPU", "RSS st", "RSS run", "VmHWM", "escape");
    for (const auto& r : rows) {
        // snprintf truncates to the 96 bytes rather than overflowing.
        char escape[96];
        if (!r.escape.keySeen) {
            std::snprintf(escape, sizeof escape, "key not seen");
        } else {
            std::snprintf(escape, sizeof escape, "%s, %d presses after, last release %.2f ms",
                          r.stoppedByEscape ? "stopped" : "NOT stopped", r.escape.presses, r.escape.lastReleaseMs);
        }
        // Without peers, or with an xdotool rate of 0, the ratio prints as 0.
        const double ratio = peer && r.xdotool.rate > 0 ? r.app.rate / r.xdotool.rate : 0;
        const double cpuToFloor = peer && r.floorCpu > 0 ? r.appCpu / r.floorCpu : 0;
        // A loaded run measures no minutes after it.
        auto quietOnly = [&](double share) {
            char text[16];
            if (r.load > 0) return std::string("       -");
            std::snprintf(text, sizeof text, "%7.3f%%", share * 100);
            return std::string(text);
        };
        // The configured rate is 1000 divided by the interval, so 16.7 ms prints as 59.9/s; RSS
        // values arrive in kB and are divided by 1024 to print as MB.
        std::printf(
            "%6.1f ms %5d %8.1f/s %8.1f/s %8.1f/s %8.1f/s %7.3fx %7.2f%% %7.2f%% %7.2f%% %7.2fx %s %s %5.1fMB %5.1fMB "
            "%5.1fMB %s\n",
            r.intervalMs, r.load, 1000.0 / r.intervalMs, r.app.rate, r.floor.rate, r.xdotool.rate, ratio,
            r.appCpu * 100, r.floorCpu * 100, r.xdotoolCpu * 100, cpuToFloor, quietOnly(r.afterRunCpu).c_str(),
            quietOnly(r.idleCpu).c_str(), r.rssAfterStartKb / 1024.0, r.rssEndKb / 1024.0, r.peakRssKb / 1024.0,
            escape);
    }
    std::printf("\n");
    for (const auto& r : rows) {
        std::printf("%6.1f ms, load %d: app gaps mean %.3f p50 %.3f p99 %.3f max %.3f ms", r.intervalMs, r.load,
                    r.app.meanMs, r.app.p50Ms, r.app.p99Ms, r.app.maxMs);
        if (peer) {
            std::printf("; floor (%s) mean %.3f p99 %.3f max %.3f ms; xdotool mean %.3f p99 %.3f max %.3f ms",
                        r.floorScheduling.empty() ? "did not run" : r.floorScheduling.c_str(), r.floor.meanMs,
                        r.floor.p99Ms, r.floor.maxMs, r.xdotool.meanMs, r.xdotool.p99Ms, r.xdotool.maxMs);
        }
        std::printf("\n");
        if (peer) {
            // The p99 differences are app minus peer, printed signed, so a positive figure means
            // the app's worst gaps were longer.
            std::printf(
                "           app against the floor: CPU %.2fx, p99 %+.3f ms, rate %.3fx; against xdotool: CPU "
                "%.2fx, p99 %+.3f ms, rate %.3fx\n",
                r.floorCpu > 0 ? r.appCpu / r.floorCpu : 0, r.app.p99Ms - r.floor.p99Ms,
                r.floor.rate > 0 ? r.app.rate / r.floor.rate : 0, r.xdotoolCpu > 0 ? r.appCpu / r.xdotoolCpu : 0,
                r.app.p99Ms - r.xdotool.p99Ms, r.xdotool.rate > 0 ? r.app.rate / r.xdotool.rate : 0);
        }
        std::printf("           priority: engine %s, key watcher %s; the program said: %s\n",
                    r.engineScheduling.empty() ? "(no thread)" : r.engineScheduling.c_str(),
                    r.keysScheduling.empty() ? "(no thread)" : r.keysScheduling.c_str(), r.prioritySaid.c_str());
        printBusiestThreads("during the run", r.threadCpu);
        // Loaded runs take no idle samples, so their idle thread line is left out.
        if (r.load == 0) printBusiestThreads("idle once settled", r.idleThreadCpu);
        printSpread("           first press after Ctrl+Shift+R:",
                    " over " + std::to_string(r.resumeToFirstPressMs.size()) + " resumes", r.resumeToFirstPressMs);
    }
}

void printQuitChecks(const std::vector<QuitCheck>& checks) {
    for (const auto& c : checks) {
        // Any button mask bit still set after the exit prints as "SOME".
        std::printf("quit (SIGTERM) during %s: left button %s before, %s, buttons down after: %s\n", c.run.c_str(),
                    c.heldBefore ? "down" : "NOT down", c.exited ? "exited" : "had to be killed",
                    c.downAfter == 0 ? "none" : "SOME");
    }
}

}  // namespace bench
