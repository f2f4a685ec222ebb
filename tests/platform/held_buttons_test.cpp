/*
 * Tests HeldButtons, a per-button count of holders: each press adds one, each release takes one
 * but never goes below zero, and held() lists the buttons whose count is above zero in ascending
 * order, each once. The second test forks a child before pressing a button in the shared() record
 * and has it report what it sees over a pipe, so that record cannot live in memory that fork
 * copies privately to each process.
 */
#include "platform/held_buttons.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace clicktrove::platform {
namespace {

using Buttons = std::vector<unsigned int>;

// A button stays held while any connection holds it, and a release too many never hides another's press.
TEST(HeldButtons, AButtonIsHeldWhileAnyHolderHasNotLetGo) {
    HeldButtons held;
    EXPECT_EQ(held.held(), Buttons{});
    held.pressed(3);
    held.pressed(1);
    held.pressed(1);
    EXPECT_EQ(held.held(), (Buttons{1, 3})) << "ascending, each once";
    held.released(1);
    EXPECT_EQ(held.held(), (Buttons{1, 3})) << "the other holder of button 1 has not let go";
    held.released(1);
    held.released(3);
    EXPECT_EQ(held.held(), Buttons{});

    // Two releases of a button nobody holds, then one press: if the count went to -2 the press
    // would leave it unheld.
    held.released(2);
    held.released(2);
    held.pressed(2);
    EXPECT_EQ(held.held(), Buttons{2}) << "releases of a button nobody held count for nothing";

    // kButtons is one past the range the record keeps, so this press and release must change
    // nothing.
    held.pressed(HeldButtons::kButtons);
    held.released(HeldButtons::kButtons);
    EXPECT_EQ(held.held(), Buttons{2}) << "no such X button";
}

// The guard is forked at start and reads the record long after: it must see presses made after the fork.
TEST(HeldButtons, AProcessForkedEarlierSeesTheProcesssLaterChanges) {
    HeldButtons& shared = HeldButtons::shared();
    const Buttons before = shared.held();
    int go[2], answer[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child blocks on the go pipe until the parent has pressed 7, then answers with a count
    // byte followed by one byte per held button.
    if (child == 0) {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(go[0], &byte, 1);
        const Buttons seen = shared.held();
        const unsigned char count = static_cast<unsigned char>(seen.size());
        [[maybe_unused]] ssize_t w = ::write(answer[1], &count, 1);
        for (const unsigned int b : seen) {
            const unsigned char button = static_cast<unsigned char>(b);
            w = ::write(answer[1], &button, 1);
        }
        ::_exit(0);
    }
    // Pressed after the fork and before the go byte, so the child can only see it through the
    // shared record.
    shared.pressed(7);
    const char byte = 1;
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    unsigned char count = 0;
    ASSERT_EQ(::read(answer[0], &count, 1), 1);
    Buttons seen;
    for (unsigned char i = 0; i < count; ++i) {
        unsigned char button = 0;
        ASSERT_EQ(::read(answer[0], &button, 1), 1);
        seen.push_back(button);
    }
    ::waitpid(child, nullptr, 0);
    // Released again so the shared record ends as it began for later tests, which the last check
    // confirms.
    shared.released(7);
    for (int fd : {go[0], go[1], answer[0], answer[1]}) ::close(fd);

    // Whatever other code held before, plus 7, sorted because held() is ascending.
    Buttons want = before;
    want.push_back(7);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(shared.held(), before);
}

}  // namespace
}  // namespace clicktrove::platform
