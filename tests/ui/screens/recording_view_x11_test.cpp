// The Recorder on a real X server, with the desktop-wide press monitor of the program: a click on Stop Recording
// made the instant the pointer arrives there (`xdotool mousemove X Y click 1`) stays out of the macro. The press
// reaches the monitor on a connection of its own, often before the window hears that the pointer came over the
// button, so the window system's hover state cannot be what decides.
#include "ui/screens/recording_view.hpp"

#include "platform/qt/x11_mouse_button_monitor.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "session/view_model_rig.hpp"
#include "support/child_process.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

bool runLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds cap = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return runCommand(args);
}

TEST(RecordingViewX11, AClickTheInstantThePointerArrivesOnStopRecordingStaysOutOfTheMacro) {
    ViewModelRig rig;
    auto services = rig.services();
    auto mouseInput = std::make_shared<platform::X11MouseInput>();
    services.mouseMonitor = std::make_shared<platform::X11MouseButtonMonitor>(*mouseInput);
    AutoClickerViewModel vm(services);
    ASSERT_TRUE(rig.waitForPermission(vm, true));
    RecordingView view(vm);
    view.setGeometry(100, 100, 600, 500);
    view.show();
    ASSERT_TRUE(runLoopUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));

    // Each try lost the race on an unlucky schedule only: enough of them that the old way fails nearly always.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        ASSERT_EQ(xdotool({"mousemove", "--sync", "20", "20"}), 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        view.recordButton()->click();
        ASSERT_TRUE(vm.isRecordingMacro());
        // A press elsewhere in the window is the user's: the monitor hears presses before the stop.
        const QPoint elsewhere = view.mapToGlobal(QPoint(300, 300));
        ASSERT_EQ(xdotool({"mousemove", std::to_string(elsewhere.x()), std::to_string(elsewhere.y()), "click", "1"}),
                  0);
        ASSERT_TRUE(runLoopUntil([&] {
            rig.drain();
            return vm.recordedClicks().size() == 1;
        }));
        const QPoint stop = view.recordButton()->mapToGlobal(view.recordButton()->rect().center());
        ASSERT_EQ(xdotool({"mousemove", std::to_string(stop.x()), std::to_string(stop.y()), "click", "1"}), 0);
        ASSERT_TRUE(runLoopUntil([&] { return !vm.isRecordingMacro(); })) << "the click reached the button";
        // Whatever the monitor heard before the stop has been handled by now; its records are queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        rig.drain();
        ASSERT_FALSE(vm.recordedClicks().empty());
        EXPECT_EQ(vm.recordedClicks().size(), 1u) << "the press on Stop Recording is in the macro";
        EXPECT_EQ(vm.recordedClicks().back().point, (ScreenPoint{double(elsewhere.x()), double(elsewhere.y())}));
    }
}

}  // namespace
}  // namespace clicktrove::testing
