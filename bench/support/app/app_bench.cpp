/*
 * Drives the program the way a user would, inside the bench's private session. Before each launch
 * it writes a remembered run into the session's configuration home. It then starts the program,
 * waits for its main window and first frame, and works it only through global shortcuts pressed on
 * the display, counting the presses that reach the counter. measureInterval takes the long path: a
 * run started with Ctrl+Shift+S, pause and resume trials, Escape, and then, for a quiet run, the
 * after-run and idle spells and the peers at the same interval. log_ is one path for every launch,
 * and logOffset_ records its size before each launch so prioritySaid reads only that launch's
 * lines.
 */
#include "support/app/app_bench.hpp"

#include "support/app/remembered_config.hpp"
#include "support/busy_load.hpp"
#include "support/floor_run.hpp"
#include "support/launched_program.hpp"
#include "support/proc_sampler.hpp"
#include "support/thread_scheduling.hpp"
#include "support/xdotool_run.hpp"

#include <X11/X.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;
using clicktrove::ClickPositionMode;
using clicktrove::ClickType;

// The class part of the main window's WM_CLASS.
constexpr const char* kWmClass = "Clicktrove";
// The live chart's thirty one-second samples.
constexpr auto kChartSpan = 30s;
// Thread names as the program sets them: the engine's queue (the end of its label) and the key watcher.
constexpr const char* kEngineThread = "oclicker.engine";
constexpr const char* kKeysThread = "clicktrove-keys";
// What the program says, once, about its threads' priority.
constexpr const char* kPriorityLine = "Clicktrove: the click and shortcut threads run at";

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Lets options_.runSeconds and idleSeconds be fractional: 2.5 becomes two and a half seconds of
// clock ticks, truncated to the clock's resolution.
Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

AppBench::AppBench(const AppBenchOptions& options, const std::string& display, PressCounter& counter)
    : options_(options), display_(display), counter_(counter) {}

bool AppBench::open() {
    // Short-circuits, so the watcher and keyboard are not opened once the session fails; log_ is
    // set only on success.
    if (!session_.start(display_) || !watcher_.open(display_) || !keys_.open(display_)) return false;
    log_ = session_.root() / "app.log";
    return true;
}

std::vector<LaunchTimes> AppBench::measureStartUp(double intervalMs) {
    std::vector<LaunchTimes> launches;
    // Written once, so every launch in the loop finds the same interval; a launch that shows no
    // window is skipped but still stopped, so fewer than options_.launches entries can come back.
    if (!remember(intervalMs)) return launches;
    for (int i = 0; i < options_.launches; ++i) {
        LaunchedProgram app;
        if (const auto times = launch(app)) launches.push_back(*times);
        app.stop();
    }
    return launches;
}

std::optional<IntervalFigures> AppBench::measureInterval(double intervalMs, int load) {
    IntervalFigures f;
    f.intervalMs = intervalMs;
    f.load = load;
    if (!remember(intervalMs)) return std::nullopt;
    LaunchedProgram app;
    if (!launch(app)) return std::nullopt;
    // The work put off until after the first frame, and the first turns of the window's timers.
    std::this_thread::sleep_for(1500ms);
    f.rssAfterStartKb = sampleProcess(app.pid()).rssKb;
    f.prioritySaid = prioritySaid();
    const auto scheduling = threadScheduling(app.pid());
    // Looked up by thread name; a thread not found leaves its string empty, which the report
    // prints as "(no thread)".
    if (const auto it = scheduling.find(kEngineThread); it != scheduling.end())
        f.engineScheduling = describe(it->second);
    if (const auto it = scheduling.find(kKeysThread); it != scheduling.end()) f.keysScheduling = describe(it->second);
    // From before the start: the countdown and the run's first ticks meet the load too.
    BusyLoad busy;
    // busy is not stopped before runPeers in the loaded branch, so in a loaded run the peers are
    // measured with it still in place.
    busy.start(load);

    counter_.raise();
    counter_.centrePointer();
    // Cleared after the pointer is centred, so only presses from this run are counted.
    counter_.reset();
    if (!keys_.press({"Control_L", "Shift_L", "s"})) return std::nullopt;
    const auto firstPress = waitForFirstPress(Clock::now() + 6s);
    if (!firstPress) {
        std::fprintf(stderr, "app_click_rate: no click reached the counter after Ctrl+Shift+S\n");
        printLogTail();
        return std::nullopt;
    }
    // The CPU samples bracket the run without its first 300 ms: with runSeconds 3 they fall 0.3 s
    // and 3.3 s after the first press.
    std::this_thread::sleep_until(*firstPress + 300ms);
    const auto runStart = sampleProcess(app.pid());
    std::this_thread::sleep_until(*firstPress + 300ms + seconds(options_.runSeconds));
    const auto runEnd = sampleProcess(app.pid());
    f.app = pressStats(counter_.presses(), options_.runSeconds);
    f.appCpu = cpuShare(runStart, runEnd);
    f.threadCpu = threadCpuShares(runStart, runEnd);
    f.rssEndKb = runEnd.rssKb;
    // Taken after the run's samples, so the pauses and resumes do not enter the run's CPU figures.
    f.resumeToFirstPressMs = measureResumes(intervalMs);

    counter_.reset();
    keys_.press({"Escape"});
    std::this_thread::sleep_for(400ms);
    f.escape = escapeAftermath(counter_.arrivals());
    // Stopped for good: nothing more arrives in the next while.
    counter_.reset();
    std::this_thread::sleep_for(300ms);
    // Requires the key to have reached the counter and no press in the 300 ms since the reset.
    f.stoppedByEscape = f.escape.keySeen && counter_.presses().empty();
    // A loaded run returns here and skips the roughly forty seconds of after-run and idle sampling
    // below.
    if (load > 0) {
        f.peakRssKb = sampleProcess(app.pid()).peakRssKb;
        app.stop();
        if (options_.peer) runPeers(intervalMs, f);
        return f;
    }

    // The window in sight again, and the run's end behind it. The chart falls back one sample a second for its
    // thirty seconds after a run, so the first seconds after the stop are not yet idle: they are measured on their
    // own, and the idle figure is taken once the chart lies flat and the window has nothing left to do.
    counter_.lower();
    const auto stoppedAt = Clock::now();
    std::this_thread::sleep_for(2s);
    const auto afterStart = sampleProcess(app.pid());
    std::this_thread::sleep_for(8s);
    const auto afterEnd = sampleProcess(app.pid());
    f.afterRunCpu = cpuShare(afterStart, afterEnd);
    // Measured from stoppedAt, so the ten seconds already waited count toward it: with idleSeconds
    // 10 the idle spell runs from 32 s to 42 s after the stop.
    std::this_thread::sleep_until(stoppedAt + kChartSpan + 2s);
    const auto idleStart = sampleProcess(app.pid());
    std::this_thread::sleep_for(seconds(options_.idleSeconds));
    const auto idleEnd = sampleProcess(app.pid());
    f.idleCpu = cpuShare(idleStart, idleEnd);
    f.idleThreadCpu = threadCpuShares(idleStart, idleEnd);
    f.peakRssKb = idleEnd.peakRssKb;
    app.stop();

    if (options_.peer) runPeers(intervalMs, f);
    return f;
}

std::vector<double> AppBench::measureResumes(double intervalMs) {
    std::vector<double> delays;
    // Lets firstPressAfterKeyMs find the R key's arrival among the counter's arrivals and time the
    // first press after it.
    const unsigned int r = keys_.keycodeOf("r");
    const auto wait =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(intervalMs));
    for (int i = 0; i < options_.resumeTrials; ++i) {
        keys_.press({"Control_L", "Shift_L", "p"});
        // Paused for certain: the shortcut's own trip to the program, and a tick that was under way.
        std::this_thread::sleep_for(300ms + wait);
        counter_.reset();
        keys_.press({"Control_L", "Shift_L", "r"});
        if (!waitForFirstPress(Clock::now() + 3s + 2 * wait)) {
            std::fprintf(stderr, "app_click_rate: no click after Ctrl+Shift+R\n");
            // A resume that never clicks ends the trials, so fewer delays than resumeTrials can
            // come back.
            break;
        }
        if (const auto ms = firstPressAfterKeyMs(counter_.arrivals(), r)) delays.push_back(*ms);
    }
    return delays;
}

std::vector<QuitCheck> AppBench::measureQuitsWhileHolding() {
    std::vector<QuitCheck> checks;
    for (const bool drag : {false, true}) {
        QuitCheck check;
        check.run = drag ? "a drag under way" : "Hold Left Button";
        // Both checks use the hold click type at 100 ms with the pointer at the counter's centre;
        // only drag differs between them.
        RememberedRun run{100, ClickPositionMode::current, counter_.width() / 2.0, counter_.height() / 2.0};
        run.clickType = ClickType::holdLeft;
        run.drag = drag;
        LaunchedProgram app;
        // A failure returns the checks gathered so far, so a failed second launch still leaves the
        // first check.
        if (!remember(run) || !launch(app)) return checks;
        std::this_thread::sleep_for(1500ms);
        counter_.raise();
        counter_.centrePointer();
        keys_.press({"Control_L", "Shift_L", "s"});
        const auto deadline = Clock::now() + 6s;
        while (Clock::now() < deadline && !(counter_.buttonsDown() & Button1Mask)) std::this_thread::sleep_for(5ms);
        check.heldBefore = (counter_.buttonsDown() & Button1Mask) != 0;
        // Buttons are read only after stop returns, so downAfter reflects the server once the
        // program has gone.
        check.exited = app.stop();
        check.downAfter = counter_.buttonsDown();
        counter_.lower();
        checks.push_back(check);
    }
    return checks;
}

bool AppBench::remember(double intervalMs) {
    return remember(RememberedRun{intervalMs, options_.mode, counter_.width() / 2.0, counter_.height() / 2.0});
}

bool AppBench::remember(const RememberedRun& run) {
    if (writeRememberedRun(session_.configHome(), run)) return true;
    std::fprintf(stderr, "app_click_rate: cannot write the settings under %s\n", session_.configHome().c_str());
    return false;
}

std::optional<LaunchTimes> AppBench::launch(LaunchedProgram& app) {
    counter_.lower();
    std::vector<std::string> argv;
    auto environment = session_.environment();
    if (options_.noPriority) {
        // Only a process that may change capabilities can drop one from the bounding set; one that may not has
        // no CAP_SYS_NICE to drop anyway.
        if (::geteuid() == 0) argv = {"setpriv", "--bounding-set=-sys_nice", "--inh-caps=-sys_nice", "--"};
        argv.insert(argv.end(), {"prlimit", "--rtprio=0", "--nice=0", "--"});
        // Points the system bus at a path that does not exist, so the program cannot reach a bus
        // service to raise its priority.
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/clicktrove-bench-no-system-bus");
    }
    argv.push_back(options_.app);
    std::error_code ignored;
    // A log that does not exist yet gives offset 0; otherwise the size before this launch marks
    // where its output will begin.
    logOffset_ = std::filesystem::exists(log_) ? std::filesystem::file_size(log_, ignored) : 0;
    if (!app.start(argv, environment, log_.string())) {
        std::fprintf(stderr, "app_click_rate: cannot start %s\n", options_.app.c_str());
        return std::nullopt;
    }
    // Matched by WM_CLASS, with the deadline counted from the program's own start time rather than
    // from now.
    const auto mapped = watcher_.waitForMap(kWmClass, app.startedAt() + 20s);
    if (!mapped) {
        std::fprintf(stderr, "app_click_rate: no main window within 20 s\n");
        printLogTail();
        return std::nullopt;
    }
    const auto framed = watcher_.waitForFirstFrame(mapped->window, mapped->at + 10s);
    // Sampled once the frame wait ends; without a frame both frame figures are 0, which the report
    // drops.
    const double cpuMs = cpuSecondsSoFar(sampleProcess(app.pid())) * 1000.0;
    return LaunchTimes{ms(mapped->at - app.startedAt()), framed ? ms(*framed - app.startedAt()) : 0.0,
                       framed ? cpuMs : 0.0};
}

std::optional<Clock::time_point> AppBench::waitForFirstPress(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const auto presses = counter_.presses();
        // Returns the first entry of presses, polling every 5 ms until the deadline.
        if (!presses.empty()) return presses.front();
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

void AppBench::runPeers(double intervalMs, IntervalFigures& f) {
    counter_.raise();
    const auto floor =
        runFloor(counter_, display_, intervalMs, options_.runSeconds, (session_.root() / "floor.log").string());
    f.floor = floor.presses;
    f.floorCpu = floor.cpuShare;
    f.floorScheduling = floor.scheduling;
    const auto xdotool = bench::runXdotool(counter_, intervalMs, options_.runSeconds);
    f.xdotool = xdotool.presses;
    f.xdotoolCpu = xdotool.cpuShare;
    counter_.lower();
}

std::string AppBench::prioritySaid() const {
    std::ifstream in(log_);
    // Skips the output of earlier launches in the shared log.
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::string said;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kPriorityLine, 0) != 0) continue;
        if (!said.empty()) said += " / ";
        // rfind at position 0 is a prefix test; substr drops the prefix and the one character
        // after it, and several matching lines are joined with " / ".
        said += line.substr(std::string(kPriorityLine).size() + 1);
    }
    return said.empty() ? "(nothing said)" : said;
}

void AppBench::printLogTail() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Prints the last 20 lines of the whole log, which can include earlier launches.
    const std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
    for (std::size_t i = from; i < lines.size(); ++i) std::fprintf(stderr, "  | %s\n", lines[i].c_str());
}

}  // namespace bench
