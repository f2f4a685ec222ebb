#include "services/menu_bar_manager.hpp"

#include "glyph_contrast.hpp"
#include "glyph_lightness.hpp"
#include "platform/fake/fake_tray_appearance.hpp"
#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/wait_until.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>

namespace clicktrove {
namespace {

using clicktrove::testing::contrastRatio;
using clicktrove::testing::glyphColor;
using clicktrove::testing::glyphLightness;
using clicktrove::testing::runCommand;
using clicktrove::testing::waitUntil;
using platform::FakeTrayAppearance;
using platform::TrayIconColor;

// A panel's background with the icon colour its tray states; the light one is where the program's Dark theme
// once drew its icon nearly invisible.
struct Panel {
    const char* label;
    QColor background;
    TrayIconColor stated;
};
const Panel kLightPanel{"light tray", QColor(220, 218, 213), {0x2e, 0x34, 0x36}};
const Panel kDarkPanel{"dark tray", QColor(0x24, 0x1f, 0x31), {0xf6, 0xf5, 0xf4}};

// A palette whose windows are painted in window with text in text: a desktop's, or the program's own theme.
QPalette paletteOf(const QColor& window, const QColor& text) {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
    }
    return palette;
}
QPalette programTheme(bool dark) {
    return dark ? paletteOf(QColor(0x0d, 0x0d, 0x12), QColor(0xf2, 0xf2, 0xf2))
                : paletteOf(QColor(0xf7, 0xf7, 0xfa), QColor(0x1a, 0x1a, 0x1f));
}

// Restores the application palette that a case sets as the program's theme.
class ProgramThemeGuard {
public:
    ProgramThemeGuard() : original_(QGuiApplication::palette()) {}
    ~ProgramThemeGuard() { QGuiApplication::setPalette(original_); }

private:
    QPalette original_;
};

// The icon sits on the tray, not on the program's windows: whatever theme the program has chosen, the glyph is
// drawn in what the tray states, and the tray's silence leaves the desktop's palette to decide.
TEST(MenuBarManagerOnX11, TheIconContrastsWithTheTrayWhateverTheProgramTheme) {
    ProgramThemeGuard guard;
    ::clicktrove::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP");
    desktop.set(nullptr);
    for (const Panel& panel : {kLightPanel, kDarkPanel}) {
        for (const bool programDark : {false, true}) {
            for (const bool trayStates : {true, false}) {
                SCOPED_TRACE(std::string(panel.label) + (programDark ? ", Dark theme" : ", Light theme") +
                             (trayStates ? ", the tray states its colours" : ", the tray states nothing"));
                QGuiApplication::setPalette(programTheme(programDark));
                auto tray = std::make_shared<FakeTrayAppearance>();
                // A tray that states its colours is believed over a desktop palette that disagrees with it.
                const bool desktopLight =
                    trayStates ? panel.background.lightness() < 128 : panel.background.lightness() >= 128;
                if (trayStates) tray->setIconColor(panel.stated);
                const QPalette desktopPalette = desktopLight ? paletteOf(QColor(0xf6, 0xf5, 0xf4), Qt::black)
                                                             : paletteOf(QColor(0x24, 0x24, 0x24), Qt::white);
                const QColor background = trayStates ? panel.background : desktopPalette.color(QPalette::Window);
                MenuBarManager manager{[] {}, {tray, [desktopPalette] { return desktopPalette; }}};
                ASSERT_NE(manager.statusItem(), nullptr);
                EXPECT_GE(contrastRatio(glyphColor(manager.statusItem()->icon()), background), 3.0);
            }
        }
    }
}

// Trays come after the program at login and change their colours with the desktop's theme; the desktop's
// palette changes on its light/dark switch. The icon follows each, and a change of the program's own theme
// leaves it as it is.
TEST(MenuBarManagerOnX11, TheIconFollowsTheTrayAndTheDesktopLive) {
    ProgramThemeGuard guard;
    ::clicktrove::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP");
    desktop.set(nullptr);
    auto tray = std::make_shared<FakeTrayAppearance>();
    QPalette desktopPalette = paletteOf(QColor(0xf6, 0xf5, 0xf4), Qt::black);
    MenuBarManager manager{[] {}, {tray, [&desktopPalette] { return desktopPalette; }}};
    ASSERT_NE(manager.statusItem(), nullptr);
    const auto icon = [&] { return glyphColor(manager.statusItem()->icon()); };
    EXPECT_LT(icon().lightness(), 60) << "dark on the light desktop";

    QGuiApplication::setPalette(programTheme(true));
    EXPECT_LT(icon().lightness(), 60) << "the program's Dark theme is no news to the tray";

    tray->setIconColor(kDarkPanel.stated);
    tray->change();
    EXPECT_EQ(icon(), QColor(0xf6, 0xf5, 0xf4)) << "a dark tray appeared";

    tray->setIconColor(std::nullopt);
    tray->change();
    EXPECT_LT(icon().lightness(), 60) << "the tray went quiet: the desktop decides again";

    // The desktop switches to dark: Qt tells the windows of a theme change.
    desktopPalette = paletteOf(QColor(0x24, 0x24, 0x24), Qt::white);
    QObject window;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    EXPECT_GT(icon().lightness(), 200);
}

// A status-notifier host draws the icon itself when it gets the icon's name, recolouring the symbolic glyph for
// its panel; Qt sends the name only for an icon that came from the icon theme.
TEST(MenuBarManagerOnX11, AStatusNotifierHostGetsTheSymbolicIconByName) {
    ::clicktrove::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP");
    desktop.set(nullptr);
    auto tray = std::make_shared<FakeTrayAppearance>();
    tray->setHostDrawsNamedIcons(true);
    const QPalette darkDesktop = paletteOf(QColor(0x24, 0x24, 0x24), Qt::white);
    const MenuBarManager::IconSources sources{tray, [darkDesktop] { return darkDesktop; }};
    {
        // Not installed (a build tree): pixmaps drawn for the desktop's palette stand in.
        MenuBarManager manager{[] {}, sources};
        ASSERT_NE(manager.statusItem(), nullptr);
        EXPECT_TRUE(manager.statusItem()->icon().name().isEmpty());
        EXPECT_GE(contrastRatio(glyphColor(manager.statusItem()->icon()), QColor(0x24, 0x24, 0x24)), 3.0);
    }
    // Installed where the desktop looks for icons.
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    ASSERT_TRUE(QDir(icons.path()).mkpath(QStringLiteral("hicolor/symbolic/apps")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/clicktrove/icons/clicktrove-symbolic.svg"),
                            icons.filePath(QStringLiteral("hicolor/symbolic/apps/") +
                                           MenuBarManager::symbolicIconName() + QStringLiteral(".svg"))));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList(searchPaths) << icons.path());
    {
        MenuBarManager manager{[] {}, sources};
        EXPECT_EQ(manager.statusItem()->icon().name(), MenuBarManager::symbolicIconName());
        // Hosts recolour an icon by this suffix.
        EXPECT_TRUE(MenuBarManager::symbolicIconName().endsWith(QStringLiteral("-symbolic")));
    }
    QIcon::setThemeSearchPaths(searchPaths);
}

// The X server here has no tray, as at login before the panel has started: the item must exist anyway so
// that Qt can dock it later, and its glyph must follow light/dark switches.
TEST(MenuBarManagerOnX11, TheItemWaitsForATrayAndFollowsThePalette) {
    const QPalette original = QGuiApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QGuiApplication::setPalette(light);

    MenuBarManager manager{[] {}};
    ASSERT_NE(manager.statusItem(), nullptr);
    EXPECT_EQ(manager.statusItem()->contextMenu(), manager.menu());
    EXPECT_TRUE(manager.statusItem()->toolTip().isEmpty());
    EXPECT_LT(glyphLightness(manager.statusItem()->icon()), 60);

    QGuiApplication::setPalette(dark);
    EXPECT_GT(glyphLightness(manager.statusItem()->icon()), 200);
    QGuiApplication::setPalette(original);
}

// Runs the event loop until condition holds; the cap only keeps a broken build from hanging.
template <typename Condition>
bool processUntil(Condition condition) {
    return waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// Real key presses on the X server while the menu is open, as a person types them: the shown key runs the
// entry's command and closes the menu.
TEST(MenuBarManagerOnX11, TheOpenMenuRunsTheCommandOfARealKeyPress) {
    int starts = 0;
    int settings = 0;
    MenuBarManager manager{[] {}};
    manager.onStart = [&] { ++starts; };
    manager.onShowSettings = [&] { ++settings; };
    const struct {
        const char* keys;  // as xdotool names them
        const int* count;
    } cases[] = {{"ctrl+s", &starts}, {"ctrl+comma", &settings}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const int before = *c.count;
        manager.menu()->popup(QPoint(40, 40));
        ASSERT_TRUE(processUntil(
            [&] { return manager.menu()->windowHandle() && manager.menu()->windowHandle()->isExposed(); }));
        // No window manager here: the pointer over the menu makes it the window keys go to, should the grab
        // of the open menu not have reached the server yet.
        ASSERT_EQ(runCommand({"xdotool", "mousemove", "60", "50", "key", c.keys}), 0);
        ASSERT_TRUE(processUntil([&] { return *c.count > before; }));
        QCoreApplication::processEvents();
        // Once: Qt's own shortcut handling and the menu's must not both answer the key.
        EXPECT_EQ(*c.count, before + 1);
        EXPECT_FALSE(manager.menu()->isVisible());
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(settings, 1);
}

}  // namespace
}  // namespace clicktrove
