// The real program under resource limits set before it starts: either it has enough (raising a low soft limit to
// the hard one on its own) and goes on, or it ends with one line naming the limit and status 1 — never a signal
// or a library's own complaint. Without a display the program goes on only as far as its display check, whose
// one line shows that the limits were passed.
#include "support/temp_home.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace clicktrove::testing {
namespace {

struct Limits {
    int resource;
    rlim_t soft;
    rlim_t hard;
};

struct Outcome {
    int exitStatus = -1;  // -1: killed by a signal or never ended
    int signal = 0;
    std::string standardError;
};

// Starts the program with these limits and no display, waiting at most 30 s.
Outcome runWithLimits(const std::vector<std::string>& environment, const Limits& limits) {
    std::vector<std::string> envText = environment;
    envText.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = CLICKTROVE_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};

    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(errPipe[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        const rlimit limit{limits.soft, limits.hard};
        if (::setrlimit(limits.resource, &limit) != 0) ::_exit(127);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    Outcome outcome;
    if (pid < 0) {
        ::close(errPipe[0]);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{errPipe[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        outcome.standardError.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        ::usleep(10'000);
    }
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return outcome;
    }
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

rlim_t currentHard(int resource) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    return limit.rlim_max;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ResourceLimitsTest : public TempHomeTest {
protected:
    std::vector<std::string> environment() const {
        return {"HOME=" + tempHome.home().string(), "XDG_CONFIG_HOME=" + tempHome.configHome().string(),
                "XDG_DATA_HOME=" + tempHome.dataHome().string(), "XDG_CACHE_HOME=" + tempHome.cacheHome().string(),
                "XDG_RUNTIME_DIR=" + tempHome.runtimeDir().string()};
    }
};

TEST_F(ResourceLimitsTest, TooLowALimitIsOneLineAndStatusOneAndALowSoftLimitIsRaised) {
    const std::string noDisplay = "Clicktrove needs an X11 display: DISPLAY is not set\n";
    const rlim_t fdHard = currentHard(RLIMIT_NOFILE);
    const rlim_t asHard = currentHard(RLIMIT_AS);
    const rlim_t gib = rlim_t{1} << 30;
    const struct {
        const char* name;
        Limits limits;
        std::string line;
    } cases[] = {
        // GLib used to end the process by SIGTRAP here, and at 25 a run went unrecorded.
        {"16 descriptors",
         {RLIMIT_NOFILE, 16, 16},
         "Clicktrove: too few file descriptors (limit 16, needs at least 64)\n"},
        {"20 descriptors",
         {RLIMIT_NOFILE, 20, 20},
         "Clicktrove: too few file descriptors (limit 20, needs at least 64)\n"},
        {"25 descriptors",
         {RLIMIT_NOFILE, 25, 25},
         "Clicktrove: too few file descriptors (limit 25, needs at least 64)\n"},
        {"32 descriptors",
         {RLIMIT_NOFILE, 32, 32},
         "Clicktrove: too few file descriptors (limit 32, needs at least 64)\n"},
        {"64 descriptors", {RLIMIT_NOFILE, 64, 64}, noDisplay},
        {"a soft limit of 16 under a hard one of plenty", {RLIMIT_NOFILE, 16, fdHard}, noDisplay},
        // An uncaught std::system_error (a refused thread) or a GLib memory abort before.
        {"300000 kB of address space",
         {RLIMIT_AS, rlim_t{300000} * 1024, rlim_t{300000} * 1024},
         "Clicktrove: too little address space (limit 300000 kB, needs at least 1572864 kB)\n"},
        {"a soft 300000 kB under a hard limit of plenty", {RLIMIT_AS, rlim_t{300000} * 1024, asHard}, noDisplay},
        {"2 GiB of address space", {RLIMIT_AS, 2 * gib, 2 * gib}, noDisplay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.limits.hard != RLIM_INFINITY && c.limits.hard > currentHard(c.limits.resource)) continue;
        // A sanitizer's runtime maps terabytes of shadow memory before main, which no address-space limit allows.
        if (kSanitized && c.limits.resource == RLIMIT_AS) continue;
        const Outcome outcome = runWithLimits(environment(), c.limits);
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.standardError, c.line);
    }
}

}  // namespace
}  // namespace clicktrove::testing
