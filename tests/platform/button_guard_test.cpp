#include "platform/button_guard.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <thread>
#include <vector>

namespace clicktrove::platform {
namespace {

using Buttons = std::vector<unsigned int>;

// The guard's wait in a thread of the test, which plays the program: the test process is the guard's "parent"
// as long as the test's own parent lives.
class GuardOnPipe {
public:
    explicit GuardOnPipe(const HeldButtons& held) {
        if (::pipe2(fds_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this, &held] {
            ButtonGuard::watch(fds_[0], ::getppid(), held,
                               [this](const Buttons& buttons) { releases_.push_back(buttons); });
        });
    }
    ~GuardOnPipe() {
        endProgram();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    void write(const char* bytes) { ASSERT_GT(::write(fds_[1], bytes, std::strlen(bytes)), 0); }
    // The program's end of the pipe closes, as it does at any end of the process; the guard then finishes.
    void endProgram() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
        if (thread_.joinable()) thread_.join();
    }
    // Each call of the release, with the buttons it was given.
    const std::vector<Buttons>& releases() const { return releases_; }

private:
    int fds_[2] = {-1, -1};
    std::thread thread_;
    std::vector<Buttons> releases_;
};

TEST(ButtonGuard, AtTheProgramsEndReleasesExactlyWhatTheRecordStillHolds) {
    const struct {
        const char* name;
        Buttons pressed;
        Buttons released;
        std::vector<Buttons> want;
    } cases[] = {
        {"nothing ever pressed", {}, {}, {}},
        {"a click, down and up", {1}, {1}, {}},
        {"a hold", {1}, {}, {{1}}},
        {"a drag with the right button, after clicks of the left", {1, 1, 3}, {1, 1}, {{3}}},
        {"a button two connections hold, one let go", {2, 2}, {2}, {{2}}},
        {"two buttons down", {3, 1}, {}, {{1, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldButtons held;
        GuardOnPipe guard(held);
        for (const unsigned int b : c.pressed) held.pressed(b);
        for (const unsigned int b : c.released) held.released(b);
        guard.endProgram();
        EXPECT_EQ(guard.releases(), c.want);
    }
}

// The program may write on the pipe; only its closing ends the wait, and the record is read then, not before.
TEST(ButtonGuard, WhatThePipeCarriesNeitherEndsTheWaitNorReleasesAnything) {
    HeldButtons held;
    GuardOnPipe guard(held);
    held.pressed(1);
    guard.write("bye");
    guard.write("\n");
    held.released(1);
    held.pressed(3);
    guard.endProgram();
    EXPECT_EQ(guard.releases(), std::vector<Buttons>{{3}}) << "one release, of what was held at the end";
}

// A program that is already gone when the guard starts to wait (its pipe kept open by a forked child of its own)
// has its buttons released at once.
TEST(ButtonGuard, AProgramThatIsNoLongerTheParentEndsTheWaitAtOnce) {
    HeldButtons held;
    held.pressed(1);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    std::vector<Buttons> releases;
    ButtonGuard::watch(fds[0], ::getpid(), held, [&](const Buttons& buttons) { releases.push_back(buttons); });
    EXPECT_EQ(releases, std::vector<Buttons>{{1}});
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace clicktrove::platform
