#include "platform/x11/x11_tray_colors.hpp"
#include "support/x11_system_tray.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace clicktrove::platform {
namespace {

using clicktrove::testing::X11SystemTray;

class X11TrayColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = xcb_connect(nullptr, &screen);
        ASSERT_FALSE(xcb_connection_has_error(connection));
    }
    void TearDown() override { xcb_disconnect(connection); }

    std::optional<TrayIconColor> read() { return readTrayIconColor(connection, systemTrayOwner(connection, screen)); }

    xcb_connection_t* connection = nullptr;
    int screen = 0;
};

TEST_F(X11TrayColorsTest, NoTrayNoColour) {
    EXPECT_EQ(systemTrayOwner(connection, screen), static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(readTrayIconColor(nullptr, 1), std::nullopt);
}

TEST_F(X11TrayColorsTest, TheForegroundTheTrayStates) {
    X11SystemTray tray;
    ASSERT_TRUE(tray.isOpen());
    tray.takeSelection();
    EXPECT_EQ(systemTrayOwner(connection, screen), tray.window());
    EXPECT_EQ(read(), std::nullopt) << "a tray that states no colours";

    const struct {
        const char* label;
        X11SystemTray::Colors colors;
        TrayIconColor expected;
    } cases[] = {
        {"dark on a light tray", X11SystemTray::foreground(0x2e, 0x34, 0x36), {0x2e, 0x34, 0x36}},
        {"light on a dark tray", X11SystemTray::foreground(0xf6, 0xf5, 0xf4), {0xf6, 0xf5, 0xf4}},
        // Only the foreground counts; the error, warning and success colours follow it.
        {"other colours set",
         {0x1000, 0x2000, 0x3000, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0},
         {0x10, 0x20, 0x30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tray.setColors(c.colors);
        EXPECT_EQ(read(), c.expected);
    }
}

TEST_F(X11TrayColorsTest, AMalformedPropertyStatesNothing) {
    X11SystemTray tray;
    ASSERT_TRUE(tray.isOpen());
    tray.takeSelection();
    const std::uint32_t values[12] = {0x2e2e, 0x3434, 0x3636};
    const struct {
        const char* label;
        unsigned long type;
        int count;
    } cases[] = {
        {"shorter than a colour", XCB_ATOM_CARDINAL, 2},
        {"not CARDINALs", XCB_ATOM_INTEGER, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tray.setRawColors(c.type, values, c.count);
        EXPECT_EQ(read(), std::nullopt);
    }
    tray.setColors(std::nullopt);
    EXPECT_EQ(read(), std::nullopt);
    // The foreground alone is enough.
    tray.setRawColors(XCB_ATOM_CARDINAL, values, 3);
    EXPECT_EQ(read(), (TrayIconColor{0x2e, 0x34, 0x36}));
}

TEST_F(X11TrayColorsTest, ATrayThatWentAwayStatesNothing) {
    xcb_window_t gone = XCB_WINDOW_NONE;
    {
        X11SystemTray tray;
        ASSERT_TRUE(tray.isOpen());
        tray.setColors(X11SystemTray::foreground(1, 2, 3));
        tray.takeSelection();
        gone = systemTrayOwner(connection, screen);
        ASSERT_NE(gone, static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    }
    // The window was destroyed between finding the owner and reading from it: an error, not a crash or a colour.
    EXPECT_EQ(readTrayIconColor(connection, gone), std::nullopt);
    EXPECT_FALSE(xcb_connection_has_error(connection));
    EXPECT_EQ(systemTrayOwner(connection, screen), static_cast<xcb_window_t>(XCB_WINDOW_NONE));
}

}  // namespace
}  // namespace clicktrove::platform
