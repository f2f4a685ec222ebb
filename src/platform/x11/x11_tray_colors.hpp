#pragma once

#include "platform/tray_appearance.hpp"

#include <xcb/xcb.h>

#include <optional>

namespace clicktrove::platform {

// The window that owns the freedesktop system tray selection (_NET_SYSTEM_TRAY_S<screen>): the tray itself;
// XCB_WINDOW_NONE when no tray runs on that screen.
xcb_window_t systemTrayOwner(xcb_connection_t* connection, int screenNumber);

// The foreground colour the tray states in its _NET_SYSTEM_TRAY_COLORS property (twelve CARDINALs, 16 bits
// each: foreground, error, warning and success, red-green-blue); none when there is no tray or it states no
// foreground (the foreground alone is enough). Many trays (stalonetray, trayer) state nothing.
std::optional<TrayIconColor> readTrayIconColor(xcb_connection_t* connection, xcb_window_t tray);

}  // namespace clicktrove::platform
