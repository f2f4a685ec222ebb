/*
 * Starts, waits for and stops the bench's child processes. spawn builds null-terminated argument
 * and environment arrays over the caller's strings and launches with posix_spawnp. It can keep one
 * descriptor open in the child and append the child's stdout and stderr to a file. waitUntil polls
 * wait4 without blocking. terminate and waitForCpuSeconds build on it to escalate from SIGTERM to
 * SIGKILL, or to collect a child's CPU time, while reap blocks until the child is gone.
 * spawnWithReadyLine passes a pipe's write end to the child and reads one line back as its
 * readiness signal; PrivateXvfb::start uses this to learn the display number Xvfb picked.
 */
#include "support/child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <thread>

// The process's own environment, handed to the child when spawn gets no environment list.
extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Polls for the child's end until the deadline; true when it has ended (and is reaped), with its usage.
bool waitUntil(pid_t pid, Clock::time_point deadline, rusage* usage) {
    while (true) {
        int status = 0;
        const pid_t done = ::wait4(pid, &status, WNOHANG, usage);
        // ECHILD means there is no such child left to wait for, so it counts as ended; usage is
        // then left as it was.
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        if (Clock::now() >= deadline) return false;
        // Checks every 5 ms, so the deadline can be overshot by about that much.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

pid_t spawn(const std::vector<std::string>& argv, int keepFd, const std::vector<std::string>* environment,
            const std::string& output) {
    std::vector<char*> args;
    // The exec-style array needs char*, but the strings are not modified; the pointers stay valid
    // only while argv lives, which covers the posix_spawnp call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    if (environment) {
        for (const auto& e : *environment) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A dup2 onto the same number clears close-on-exec in the child, so a descriptor opened with
    // O_CLOEXEC, like spawnWithReadyLine's pipe, survives into it.
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    if (!output.empty()) {
        // Opens the log as the child's stdout, then points stderr at the same file; file actions
        // run in order, so the dup must follow the open.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment ? env.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // Any failure to start yields -1, and the error code is dropped.
    return rc == 0 ? pid : -1;
}

void reap(pid_t pid, bool kill) {
    // Non-positive pids come from a failed spawn; skipping them also keeps waitpid from waiting on
    // any child or a process group.
    if (pid <= 0) return;
    if (kill) ::kill(pid, SIGTERM);
    int status = 0;
    // Retries only after interruption by a signal; any other error ends the loop.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// True only when the child ended within the grace period after SIGTERM; false means it had to be
// killed and reaped, or the pid was invalid.
bool terminate(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0) return false;
    ::kill(pid, SIGTERM);
    if (waitUntil(pid, Clock::now() + grace, nullptr)) return true;
    ::kill(pid, SIGKILL);
    reap(pid, false);
    return false;
}

double waitForCpuSeconds(pid_t pid, std::chrono::milliseconds timeout) {
    if (pid <= 0) return 0;
    rusage usage{};
    if (!waitUntil(pid, Clock::now() + timeout, &usage)) {
        ::kill(pid, SIGKILL);
        // After SIGKILL, the blocking wait4 still reports the killed child's usage, so the result
        // counts its time up to the kill.
        while (::wait4(pid, nullptr, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    auto seconds = [](const timeval& t) {
        // For example, 2 s and 500000 µs give 2.5.
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

pid_t spawnWithReadyLine(std::vector<std::string> argv, std::string& line, std::chrono::milliseconds timeout,
                         const std::string& output) {
    int fds[2];
    // O_CLOEXEC keeps both ends out of every other child; spawn keeps only the write end open, and
    // only for this one.
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    for (auto& a : argv) {
        const auto at = a.find("{fd}");
        // Lets the caller put the descriptor number where the program's flag expects it, e.g.
        // "-displayfd", "{fd}" becomes "-displayfd", "7"; only the first occurrence in each
        // argument is replaced.
        if (at != std::string::npos) a.replace(at, 4, std::to_string(fds[1]));
    }
    // The parent's copy of the write end is closed right after spawning, so read sees end-of-file
    // once the child closes or exits instead of blocking until the deadline.
    const pid_t pid = spawn(argv, fds[1], nullptr, output);
    ::close(fds[1]);
    line.clear();
    const auto deadline = Clock::now() + timeout;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Reads one byte at a time and stops at a newline, the deadline, a poll error, end-of-file
        // or a failed read; the newline itself is not kept.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 || ::read(fds[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    ::close(fds[0]);
    // A started child that produced no line in time is killed and reaped, so the caller only gets
    // a pid together with a non-empty line.
    if (pid > 0 && line.empty()) {
        reap(pid, true);
        return -1;
    }
    return pid;
}

bool PrivateXvfb::start() {
    std::string line;
    pid_ = spawnWithReadyLine({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                               "-noreset", "+extension", "RANDR"},
                              line, std::chrono::milliseconds(15000));
    if (pid_ <= 0) return false;
    // Xvfb writes the number of the display it chose, e.g. "1", which gives ":1".
    display_ = ":" + line;
    return true;
}

}  // namespace bench
