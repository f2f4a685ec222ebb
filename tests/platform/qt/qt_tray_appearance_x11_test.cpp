#include "platform/qt/qt_tray_appearance.hpp"
#include "support/wait_until.hpp"
#include "support/x11_system_tray.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <optional>

namespace clicktrove::platform {
namespace {

using clicktrove::testing::waitUntil;
using clicktrove::testing::X11SystemTray;

// Runs the event loop until condition holds; the cap only keeps a broken build from hanging.
template <typename Condition>
bool processUntil(Condition condition) {
    return waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// At login the program often starts before the panel: the tray comes later and states its colours then, and it
// states new ones when the desktop's theme changes. Each time the program hears of it.
TEST(QtTrayAppearanceOnX11, HearsOfATrayThatComesLaterAndOfItsNewColours) {
    QtTrayAppearance appearance;
    int changes = 0;
    appearance.onChanged([&] { ++changes; });
    EXPECT_EQ(appearance.iconColor(), std::nullopt) << "no tray yet";

    X11SystemTray tray;
    ASSERT_TRUE(tray.isOpen());
    tray.setColors(X11SystemTray::foreground(0x2e, 0x34, 0x36));
    tray.takeSelection();
    ASSERT_TRUE(processUntil([&] { return changes == 1; }));
    EXPECT_EQ(appearance.iconColor(), (TrayIconColor{0x2e, 0x34, 0x36}));

    const struct {
        const char* label;
        std::optional<X11SystemTray::Colors> colors;
        std::optional<TrayIconColor> expected;
    } steps[] = {
        {"switched to dark", X11SystemTray::foreground(0xf6, 0xf5, 0xf4), TrayIconColor{0xf6, 0xf5, 0xf4}},
        {"states nothing any more", std::nullopt, std::nullopt},
        {"back to light", X11SystemTray::foreground(0x2e, 0x34, 0x36), TrayIconColor{0x2e, 0x34, 0x36}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const int before = changes;
        tray.setColors(step.colors);
        ASSERT_TRUE(processUntil([&] { return changes == before + 1; }));
        EXPECT_EQ(appearance.iconColor(), step.expected);
    }
}

// A tray that replaces the first (a panel restarted) is heard of too, and so are its colours.
TEST(QtTrayAppearanceOnX11, FollowsTheTrayThatReplacesTheFirst) {
    QtTrayAppearance appearance;
    int changes = 0;
    appearance.onChanged([&] { ++changes; });
    {
        X11SystemTray first;
        ASSERT_TRUE(first.isOpen());
        first.takeSelection();
        ASSERT_TRUE(processUntil([&] { return changes == 1; }));
    }
    X11SystemTray second;
    ASSERT_TRUE(second.isOpen());
    second.setColors(X11SystemTray::foreground(0xf6, 0xf5, 0xf4));
    second.takeSelection();
    ASSERT_TRUE(processUntil([&] { return changes == 2; }));
    EXPECT_EQ(appearance.iconColor(), (TrayIconColor{0xf6, 0xf5, 0xf4}));
    second.setColors(X11SystemTray::foreground(1, 2, 3));
    ASSERT_TRUE(processUntil([&] { return changes == 3; }));
    EXPECT_EQ(appearance.iconColor(), (TrayIconColor{1, 2, 3}));
}

}  // namespace
}  // namespace clicktrove::platform
