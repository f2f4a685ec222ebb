// A later launch hands over to the running copy, which shows its main window: when another client has just
// destroyed or unmapped that window and the copy has not read the window's events yet, the hand-over must still
// end with a window on show, not with a success that shows nothing.
#include "app/clicktrove_app.hpp"
#include "services/analytics_client.hpp"
#include "services/analytics_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/wait_until.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

// The test's own connection, as another client on the desktop.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool isOpen() const { return xcb_connection_has_error(connection_) == 0; }
    bool isViewable(xcb_window_t window) const {
        auto* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }
    // Done at the server when this returns.
    void takeAway(xcb_window_t window, bool destroy) {
        if (destroy) {
            xcb_destroy_window(connection_, window);
        } else {
            xcb_unmap_window(connection_, window);
        }
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
};

bool processEventsUntil(const std::function<bool()>& condition) {
    return waitUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return condition();
        },
        10s, 1ms);
}

TEST(ClicktroveAppWindowLossX11, ShowingTheWindowRightAfterAnotherClientTookItAwayShowsItAgain) {
    ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr);
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "unmapped");
        ViewModelRig rig;
        AnalyticsManager analytics{std::make_shared<EmptyAnalyticsClient>()};
        ClicktroveApp::Options options;
        QPointer<QWidget> window;
        options.makeWindow = [&](AutoClickerViewModel&) { return window = new QWidget; };
        options.installBuildAnalyticsClient = false;
        ClicktroveApp app(rig.services(), analytics, options);
        app.start();
        ASSERT_TRUE(window);
        // Exposed: Qt has read the window's map, which comes before its expose.
        ASSERT_TRUE(processEventsUntil([&] { return window->windowHandle()->isExposed(); }));

        OtherClient other;
        ASSERT_TRUE(other.isOpen());
        const auto first = static_cast<xcb_window_t>(window->windowHandle()->winId());
        ASSERT_TRUE(other.isViewable(first));
        other.takeAway(first, destroy);

        // As the hand-over does, before the event loop has had a turn.
        app.showMainWindow();
        EXPECT_TRUE(processEventsUntil([&] {
            return window && window->windowHandle() && window->windowHandle()->handle() &&
                   other.isViewable(static_cast<xcb_window_t>(window->windowHandle()->winId()));
        })) << "a window on show";
        if (destroy && window && window->windowHandle()) {
            EXPECT_NE(static_cast<xcb_window_t>(window->windowHandle()->winId()), first) << "a new native window";
        }
    }
}

}  // namespace
}  // namespace clicktrove::testing
