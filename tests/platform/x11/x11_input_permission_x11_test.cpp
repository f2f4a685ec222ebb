#include "platform/x11/x11_input_permission.hpp"
#include "support/scoped_env.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

using clicktrove::platform::X11InputPermission;
using clicktrove::testing::ScopedEnv;
using clicktrove::testing::XvfbServer;

TEST(X11InputPermission, NeedsAReachableDisplayWithXtest) {
    X11InputPermission permission;
    {
        XvfbServer withXtest;
        ASSERT_TRUE(withXtest.start());
        EXPECT_TRUE(permission.inputMayBePosted());
    }
    {
        XvfbServer withoutXtest;
        ASSERT_TRUE(withoutXtest.start({.withXtest = false}));
        EXPECT_FALSE(permission.inputMayBePosted());
    }
    ScopedEnv env("DISPLAY");
    for (const char* display : {static_cast<const char*>(nullptr), "", ":4711", "not a display"}) {
        env.set(display);
        EXPECT_FALSE(permission.inputMayBePosted()) << (display ? display : "(unset)");
    }
}

namespace {

// Far above the numbers Xvfb hands out by itself: once this server stops, no sibling test's server takes its
// number, and its name stays that of a server that went away.
bool startOnAFarDisplay(XvfbServer& server) {
    constexpr int kFirst = 7000;
    constexpr int kTries = 20;
    const int offset = static_cast<int>(::getpid() % 1000);
    for (int i = 0; i < kTries; ++i) {
        if (server.start({.displayNumber = kFirst + (offset + i) % 1000})) return true;
    }
    return false;
}

}  // namespace

// The check keeps its connection between calls; it must still follow $DISPLAY to another server and see that
// the server it is connected to went away.
TEST(X11InputPermission, FollowsDisplayChangesAndServersThatGoAway) {
    X11InputPermission permission;
    XvfbServer first;
    ASSERT_TRUE(startOnAFarDisplay(first));
    ASSERT_TRUE(permission.inputMayBePosted());
    {
        XvfbServer withoutXtest;
        ASSERT_TRUE(withoutXtest.start({.withXtest = false}));
        EXPECT_FALSE(permission.inputMayBePosted()) << "DISPLAY now names a server without XTEST";
    }
    EXPECT_TRUE(permission.inputMayBePosted()) << "DISPLAY names the first server again";

    const std::string display = first.display();
    first.stop();
    ScopedEnv env("DISPLAY");
    env.set(display.c_str());
    EXPECT_FALSE(permission.inputMayBePosted()) << "the server behind the kept connection is gone";
    EXPECT_FALSE(permission.inputMayBePosted());
}
