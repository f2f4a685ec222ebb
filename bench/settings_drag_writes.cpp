// What one drag across a slider costs the settings file: how many times it is written, how many fsyncs the
// dragging (window) thread makes and how many other threads make, the longest step on the dragging thread, how
// long after the last step the file holds the last value, and whether it holds it when the process is killed
// (SIGKILL) one second after the last step.
//
//   settings_drag_writes [--steps N] [--step-ms N] [--quiet-ms N]
//
// Each step is what the settings do for a slider step: the whole record encoded and set on the program's own
// suite. Without --quiet-ms it runs twice, side by side: every change written before the step returns (quiet 0)
// and the program's quiet spell. Each run is a child process of its own with a fresh configuration home under
// $TMPDIR (default /tmp).
#include "platform/file_user_defaults.hpp"
#include "services/settings_data.hpp"
#include "services/settings_manager.hpp"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Set by the dragging thread; fsyncs are told apart by the thread that makes them.
thread_local bool draggingThread = false;
std::atomic<int> fsyncsOnDraggingThread{0};
std::atomic<int> fsyncsElsewhere{0};
std::atomic<int> renamesOntoFile{0};
std::string watchedFile;

}  // namespace

// The bench's own fsync and rename take the C library's place for the code linked into it (the settings
// writer among it), count, and call the real ones.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    (draggingThread ? fsyncsOnDraggingThread : fsyncsElsewhere).fetch_add(1);
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0 && !watchedFile.empty() && watchedFile == to) renamesOntoFile.fetch_add(1);
    return result;
}

namespace {

struct Options {
    int steps = 32;
    int stepMs = 16;  // a drag at 60 steps a second
    std::optional<int> quietMs;
};

struct Figures {
    int writes = 0;
    int fsyncsOnDraggingThread = 0;
    int fsyncsElsewhere = 0;
    double longestStepMs = 0;
    double lastValueOnDiskMs = -1;  // after the last step; -1: never within 5 s
    bool lastValueAfterKill = false;
};

std::optional<double> storedRadius(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const auto suite = clicktrove::platform::FileUserDefaults::decode(text.str());
    if (!suite || !suite->contains(clicktrove::SettingsManager::userDefaultsKey)) return std::nullopt;
    const auto data = clicktrove::SettingsData::decode((*suite)[clicktrove::SettingsManager::userDefaultsKey]);
    if (!data) return std::nullopt;
    return data->lastConfig.randomRadius;
}

// The drag, on this thread, as the settings make it; returns the longest step.
double drag(const Options& options, int quietMs) {
    using clicktrove::platform::FileUserDefaults;
    FileUserDefaults::writeStandardAfterQuietSpell(std::chrono::milliseconds(quietMs));
    static const auto suite = new std::shared_ptr<clicktrove::platform::UserDefaults>(FileUserDefaults::standard());
    draggingThread = true;
    clicktrove::SettingsData data;
    data.rememberLastConfig = true;
    double longest = 0;
    for (int step = 1; step <= options.steps; ++step) {
        data.lastConfig.randomRadius = step;
        const auto start = Clock::now();
        if (const auto record = data.encode())
            (*suite)->setValue(clicktrove::SettingsManager::userDefaultsKey, *record);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(options.stepMs));
    }
    return longest;
}

fs::path freshHome(const char* tag) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp && *tmp ? tmp : "/tmp";
    fs::path home = base / ("settings-drag-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(home);
    fs::create_directories(home / "Clicktrove");
    return home;
}

// One drag in a child: its figures come back through a pipe.
Figures measureDrag(const Options& options, int quietMs) {
    const fs::path home = freshHome("measure");
    const fs::path file = home / "Clicktrove" / "Clicktrove.json";
    Figures figures;
    int fds[2];
    if (::pipe(fds) != 0) return figures;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        watchedFile = file.string();
        Figures mine;
        mine.longestStepMs = drag(options, quietMs);
        const auto last = Clock::now();
        while (Clock::now() - last < std::chrono::seconds(5)) {
            if (storedRadius(file) == options.steps) {
                mine.lastValueOnDiskMs = std::chrono::duration<double, std::milli>(Clock::now() - last).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Anything the writer would still do after the last value is on disk counts too.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(quietMs, 0) * 2 + 100));
        mine.writes = renamesOntoFile.load();
        mine.fsyncsOnDraggingThread = fsyncsOnDraggingThread.load();
        mine.fsyncsElsewhere = fsyncsElsewhere.load();
        [[maybe_unused]] const auto n = ::write(fds[1], &mine, sizeof mine);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid > 0 && ::read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) figures = {};
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    fs::remove_all(home);
    return figures;
}

// A drag in a child that is killed one second after its last step: is the last value in the file?
bool lastValueSurvivesKill(const Options& options, int quietMs) {
    const fs::path home = freshHome("kill");
    const fs::path file = home / "Clicktrove" / "Clicktrove.json";
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        drag(options, quietMs);
        const char done = 'd';
        [[maybe_unused]] const auto n = ::write(fds[1], &done, 1);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char done = 0;
    const bool dragged = pid > 0 && ::read(fds[0], &done, 1) == 1;
    ::close(fds[0]);
    if (pid <= 0) return false;
    if (dragged) std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const bool kept = dragged && storedRadius(file) == options.steps;
    fs::remove_all(home);
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--steps") {
            options.steps = std::max(1, value);
        } else if (name == "--step-ms") {
            options.stepMs = std::max(0, value);
        } else if (name == "--quiet-ms") {
            options.quietMs = std::max(0, value);
        } else {
            std::fprintf(stderr, "usage: %s [--steps N] [--step-ms N] [--quiet-ms N]\n", argv[0]);
            return 2;
        }
    }
    std::vector<int> quiets;
    if (options.quietMs) {
        quiets.push_back(*options.quietMs);
    } else {
        quiets = {0, static_cast<int>(clicktrove::SettingsManager::kFileQuietSpell.count())};
    }
    std::printf("drag of %d steps, %d ms apart\n", options.steps, options.stepMs);
    std::printf("%-10s %7s %14s %14s %12s %16s %14s\n", "quiet ms", "writes", "fsyncs(drag)", "fsyncs(other)",
                "longest step", "last value after", "kill -9 at 1 s");
    bool ok = true;
    for (const int quiet : quiets) {
        Figures figures = measureDrag(options, quiet);
        figures.lastValueAfterKill = lastValueSurvivesKill(options, quiet);
        std::printf("%-10d %7d %14d %14d %9.2f ms %13.1f ms %14s\n", quiet, figures.writes,
                    figures.fsyncsOnDraggingThread, figures.fsyncsElsewhere, figures.longestStepMs,
                    figures.lastValueOnDiskMs, figures.lastValueAfterKill ? "kept" : "LOST");
        if (quiet > 0) {
            ok = ok && figures.writes <= 2 && figures.fsyncsOnDraggingThread == 0 && figures.lastValueOnDiskMs >= 0 &&
                 figures.lastValueOnDiskMs < 1000 && figures.lastValueAfterKill;
        }
    }
    if (quiets.back() > 0) std::printf("%s\n", ok ? "goals met" : "GOALS MISSED");
    return ok ? 0 : 1;
}
