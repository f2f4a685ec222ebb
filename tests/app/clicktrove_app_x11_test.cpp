// The program's shell on a real X server that has no tray, as a bare window manager or GNOME without an
// AppIndicator extension has none: with the taskbar entry switched off, the main window must never lose both its
// taskbar entry and the tray icon to come back by.
#include "app/clicktrove_app.hpp"
#include "platform/qt/qt_activation_policy.hpp"
#include "services/analytics_client.hpp"
#include "services/menu_bar_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/qt_window_taskbar_state.hpp"
#include "support/scoped_env.hpp"
#include "ui/design/theme_appearance.hpp"

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

TEST(ClicktroveAppX11, WithoutATrayTheWindowWithItsTaskbarEntryOffIsNeverSkipTaskbar) {
    ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr);
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the test's X server has no tray";
    ViewModelRig rig;
    {
        // As the user left it last time: no taskbar entry, and the window put away at launch.
        auto vm = rig.make();
        vm->settingsManager().setShowDockIcon(false);
        vm->settingsManager().setStartMinimized(true);
    }
    platform::QtActivationPolicy policy;
    ViewModelServices services = rig.services();
    services.activationPolicy = ViewModelServices::borrow<platform::ActivationPolicy>(policy);
    AnalyticsManager analytics{std::make_shared<EmptyAnalyticsClient>()};
    ClicktroveApp::Options options;
    QPointer<ClosingWindow> window;
    options.makeWindow = [&](AutoClickerViewModel&) { return window = new ClosingWindow; };
    options.installBuildAnalyticsClient = false;
    ClicktroveApp app(services, analytics, options);
    app.start();
    ASSERT_TRUE(window);
    ASSERT_FALSE(app.viewModel()->settingsManager().showDockIcon());
    EXPECT_FALSE(skipsTaskbar(*window)) << "shown at launch";

    rig.advance(101ms);
    ASSERT_NE(app.viewModel()->menuBarManager(), nullptr);
    EXPECT_FALSE(app.viewModel()->menuBarManager()->isShownInTray());
    EXPECT_TRUE(window->isMinimized()) << "put away where the taskbar keeps it";
    EXPECT_FALSE(skipsTaskbar(*window)) << "minimised at launch";

    app.showMainWindow();
    app.viewModel()->settingsManager().setShowDockIcon(true);
    app.viewModel()->settingsManager().setShowDockIcon(false);
    EXPECT_FALSE(skipsTaskbar(*window)) << "switched off again while running";
    window->showMinimized();
    EXPECT_FALSE(skipsTaskbar(*window)) << "minimised by the user";
    window->showNormal();
    window->close();
    EXPECT_TRUE(window->quitsOnClose) << "closed, the program ends rather than running on out of reach";
    policy.setActivationPolicy(platform::ActivationPolicy::Policy::regular);
}

// The lightness of the tray glyph's opaque pixels: it is one colour.
int trayGlyphLightness(const QIcon& icon) {
    const QImage image = icon.pixmap(22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 255) return image.pixelColor(x, y).lightness();
        }
    }
    ADD_FAILURE() << "nothing drawn";
    return -1;
}

// The program's Dark theme paints its own windows; the icon sits on the desktop's panel, here as light as the
// desktop's palette (a bare X server), and stays dark on it.
TEST(ClicktroveAppX11, TheTrayIconFollowsTheDesktopNotTheProgramTheme) {
    ScopedEnv desktop("XDG_CURRENT_DESKTOP");
    desktop.set(nullptr);
    ViewModelRig rig;
    AnalyticsManager analytics{std::make_shared<EmptyAnalyticsClient>()};
    ClicktroveApp::Options options;
    // No window: the tray is wired at once rather than after a first frame.
    options.makeWindow = [](AutoClickerViewModel&) { return nullptr; };
    options.installBuildAnalyticsClient = false;
    ClicktroveApp app(rig.services(), analytics, options);
    for (const AppTheme theme : {AppTheme::dark, AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(static_cast<int>(theme));
        ThemeAppearance::instance().applyTheme(theme);
        if (!app.viewModel()) app.start();
        rig.advance(101ms);
        const MenuBarManager* tray = app.viewModel()->menuBarManager();
        ASSERT_NE(tray, nullptr);
        ASSERT_NE(tray->statusItem(), nullptr);
        EXPECT_LT(trayGlyphLightness(tray->statusItem()->icon()), 60);
    }
    ThemeAppearance::instance().applyTheme(AppTheme::system);
}

}  // namespace
}  // namespace clicktrove::testing
