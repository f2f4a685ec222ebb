// The display check on a bare X server (no -noreset, as xvfb-run and a bare xinit run it): while the check holds
// its connection the server cannot reset under the program's next connection, and a server that went away is
// told from one that is there.
#include "platform/x11/x11_display_probe.hpp"
#include "support/child_process.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace clicktrove::platform {
namespace {

using testing::ChildProcess;

// A server that resets whenever its last client leaves.
bool startBareServer(ChildProcess& server, std::string& display) {
    std::string number;
    if (!testing::startWithReadyLine(server, {"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp"}, number, 15000)) {
        return false;
    }
    display = ":" + number;
    return true;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Leaves a mark on the root window from a client of its own, which then leaves; a reset of the server wipes it.
void leaveMark(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom(connection, "CLICKTROVE_TEST_MARK"),
                        XCB_ATOM_STRING, 8, 4, "mark");
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

bool markThere(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, atom(connection, "CLICKTROVE_TEST_MARK"), XCB_ATOM_STRING, 0, 16),
        nullptr);
    const bool there = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    xcb_disconnect(connection);
    return there;
}

TEST(X11DisplayProbe, HoldsTheServerFromResettingUntilReleased) {
    ChildProcess server;
    std::string display;
    if (!startBareServer(server, display)) GTEST_SKIP() << "Xvfb is not installed";

    X11DisplayProbe probe(display);
    ASSERT_FALSE(probe.problem()) << *probe.problem();
    // The mark's client leaves; the held check is still a client, so nothing resets.
    leaveMark(display);
    EXPECT_TRUE(markThere(display)) << "the server reset while the check held its connection";

    // Released, the check was the last client: the server resets and the mark goes.
    probe.release();
    EXPECT_FALSE(markThere(display)) << "the check's connection stayed open after its release";
}

TEST(X11DisplayProbe, TellsAServerThatWentAwayFromOneThatIsThere) {
    ChildProcess server;
    std::string display;
    if (!startBareServer(server, display)) GTEST_SKIP() << "Xvfb is not installed";

    X11DisplayProbe probe(display);
    ASSERT_FALSE(probe.problem());
    EXPECT_FALSE(probe.serverGone());
    ::kill(server.pid(), SIGKILL);
    server.waitForExit(10000);
    EXPECT_TRUE(probe.serverGone());

    // A released probe, and one that never connected, have no server to lose.
    probe.release();
    EXPECT_FALSE(probe.serverGone());
    // A number no server of the tests takes (the killed server's own may go to a sibling's next server).
    X11DisplayProbe refused(":9732");
    ASSERT_TRUE(refused.problem());
    EXPECT_FALSE(refused.serverGone());
}

}  // namespace
}  // namespace clicktrove::platform
