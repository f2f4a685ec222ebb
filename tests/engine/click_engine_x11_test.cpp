// Short real runs: the engine on its own queue posting through XTest into a test window.
#include "engine_x11_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

using clicktrove::ClickType;
using Received = clicktrove::testing::X11EventWindow::Received;
using Type = Received::Type;

namespace {

// One parameter row: `received` is the exact sequence of button events the window must see, and
// `name` becomes the test's name and its printed form.
struct RealRun {
    const char* name;
    ClickType type;
    bool drag;
    // Passed to the fixture's config as the run's click limit. The scroll row's single click still
    // expects five press and release pairs of button 5.
    std::int64_t maxClicks;
    // Expected presses and releases.
    std::vector<Received> received;
};

// googletest prints a parameter with this in failure messages, so a failing row shows its name
// rather than raw bytes.
void PrintTo(const RealRun& r, std::ostream* os) {
    *os << r.name;
}

class EngineOnX11 : public clicktrove::testing::EngineOnX11Test, public ::testing::WithParamInterface<RealRun> {};

TEST_P(EngineOnX11, TheWindowReceivesTheRunsEvents) {
    const auto& param = GetParam();
    // The fixture gives fixed points 300,250 and 500,450, 10 ms apart, with the corner stop off.
    // The next lines change that.
    auto config = this->config(param.type, param.maxClicks);
    // The corner stop on: each tick also reads the pointer from the server.
    config.edgeStopEnabled = true;
    config.isDragEnabled = param.drag;
    // Both drag ends lie inside the 800 by 600 window placed at 100,100, so the window receives
    // the press and the release.
    config.dragStartPoint = {200, 200};
    config.dragEndPoint = {600, 400};
    config.dragDuration = 0.05;
    engine.start(config);

    // Polls the main queue for up to 30 s. If no stop ever comes, the assertion below fails on an
    // empty list.
    runUntilStopped();
    // A final drain collects any report posted after the poll saw the first stop, so a second stop
    // would show in the list below.
    mainQueue.drain();
    // The run must end by itself with exactly one stop report, carrying true.
    ASSERT_EQ(delegate->stops(), std::vector<bool>{true});

    // XTest events reach the window through the server some time after they are posted, so the
    // test waits for as many as expected before comparing them.
    window.waitForButtonEvents(param.received.size());
    EXPECT_EQ(window.buttonEvents(), param.received);
}

// Test names come from each row's `name`, so every name must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Runs, EngineOnX11,
    ::testing::Values(
        RealRun{"LeftClicksWalkTheFixedPoints",
                ClickType::left,
                false,
                3,
                {{Type::press, 1, 300, 250},
                 {Type::release, 1, 300, 250},
                 {Type::press, 1, 500, 450},
                 {Type::release, 1, 500, 450},
                 {Type::press, 1, 300, 250},
                 {Type::release, 1, 300, 250}}},
        RealRun{"DoubleClick",
                ClickType::doubleClick,
                false,
                2,
                {{Type::press, 1, 300, 250},
                 {Type::release, 1, 300, 250},
                 {Type::press, 1, 300, 250},
                 {Type::release, 1, 300, 250}}},
        RealRun{"RightClick", ClickType::right, false, 1, {{Type::press, 3, 300, 250}, {Type::release, 3, 300, 250}}},
        RealRun{"ScrollDownFiveLines",
                ClickType::scrollDown,
                false,
                1,
                {{Type::press, 5, 300, 250},
                 {Type::release, 5, 300, 250},
                 {Type::press, 5, 300, 250},
                 {Type::release, 5, 300, 250},
                 {Type::press, 5, 300, 250},
                 {Type::release, 5, 300, 250},
                 {Type::press, 5, 300, 250},
                 {Type::release, 5, 300, 250},
                 {Type::press, 5, 300, 250},
                 {Type::release, 5, 300, 250}}},
        RealRun{"Drag", ClickType::left, true, 1, {{Type::press, 1, 200, 200}, {Type::release, 1, 600, 400}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
