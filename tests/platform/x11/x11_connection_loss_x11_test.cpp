// The program's own X connections when their server goes away under them: each stops, says so once, and never
// ends the process (Xlib's default answer, from whichever thread met the broken connection).
#include "platform/x11/x11_connection_loss.hpp"
#include "platform/x11/x11_key_press_monitor.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "platform/x11/x11_raw_input_watcher.hpp"
#include "support/wait_until.hpp"
#include "support/xvfb_server.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace clicktrove::platform {
namespace {

using namespace std::chrono_literals;
using clicktrove::testing::waitUntil;
using clicktrove::testing::XvfbServer;

// The losses reported, by connection, for the test's life.
class ReportedLosses {
public:
    ReportedLosses() {
        X11ConnectionLoss::setHandler([this](const std::string& connection) {
            std::lock_guard lock(mutex_);
            ++count_[connection];
        });
    }
    ~ReportedLosses() { X11ConnectionLoss::setHandler({}); }
    std::map<std::string, int> counts() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> count_;
};

class ServerGoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the program does: a write to the dead server's socket must fail, not end the test.
        previousPipeAction_ = std::signal(SIGPIPE, SIG_IGN);
        if (!xvfb.start()) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override {
        if (heldAddress_ >= 0) ::close(heldAddress_);
        std::signal(SIGPIPE, previousPipeAction_);
    }
    void killServer() {
        // The pointer connection tries the display again after a loss. A server a parallel test starts would take
        // the freed display number (Xvfb -displayfd takes the lowest whose socket it can make) and answer that try:
        // the display's abstract socket address is bound here the moment the server lets it go, never listening,
        // so no other server takes the number.
        const std::string name = "/tmp/.X11-unix/X" + xvfb.display().substr(xvfb.display().find(':') + 1);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        heldAddress_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::kill(xvfb.pid(), SIGKILL);
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::bind(heldAddress_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUpAt) << "the killed server's address stayed taken";
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        xvfb.stop();
        // The restored DISPLAY would name another server: the connections here keep the one they had.
    }
    XvfbServer xvfb;
    ReportedLosses losses;

private:
    void (*previousPipeAction_)(int) = SIG_DFL;
    int heldAddress_ = -1;
};

TEST_F(ServerGoneTest, ThePointerRefusesToPostReadsNothingAndReportsTheLossOnce) {
    const std::string display = xvfb.display();
    X11MouseInput input(display);
    ASSERT_TRUE(input.canPost());
    const std::array click{MouseEvent::down(MouseButton::left, {10, 10}), MouseEvent::up(MouseButton::left, {10, 10})};
    ASSERT_TRUE(input.post(click));
    ASSERT_TRUE(input.cursorPosition());
    killServer();

    // Found by the first Xlib call or by the posting's flush, whichever comes first; the process lives on.
    EXPECT_FALSE(input.cursorPosition());
    EXPECT_FALSE(input.post(click)) << "nothing went out, so nothing may count as a click";
    EXPECT_FALSE(input.recentCursorPosition(1s));
    EXPECT_TRUE(input.screens().empty());
    EXPECT_FALSE(input.canPost());
    EXPECT_EQ(losses.counts(), (std::map<std::string, int>{{"pointer", 1}}));
}

TEST_F(ServerGoneTest, TheWatcherReadsNothingMoreAndItsLossIsReportedOnce) {
    std::string error;
    auto watcher = X11RawInputWatcher::open(X11RawInputWatcher::Watch::buttonPresses, error, xvfb.display());
    ASSERT_TRUE(watcher) << error;
    killServer();
    const auto batch = watcher->readPending();
    EXPECT_TRUE(batch.buttonPresses.empty());
    EXPECT_TRUE(watcher->lost());
    EXPECT_TRUE(watcher->readPending().buttonPresses.empty());
    EXPECT_EQ(losses.counts(), (std::map<std::string, int>{{"mouse button watch", 1}}));
}

// The key monitor reads on a thread of its own, which meets the broken connection first.
TEST_F(ServerGoneTest, TheKeyMonitorsThreadStopsAndReportsTheLoss) {
    X11KeyPressMonitor monitor([](const std::string&) {});
    ASSERT_TRUE(monitor.addMonitor([](const KeyPressEvent&) {}));
    killServer();
    EXPECT_TRUE(waitUntil([&] { return !losses.counts().empty(); }, 10s, 1ms));
    monitor.deliverPending();
    EXPECT_EQ(losses.counts(), (std::map<std::string, int>{{"keyboard watch", 1}}));
}

}  // namespace
}  // namespace clicktrove::platform
