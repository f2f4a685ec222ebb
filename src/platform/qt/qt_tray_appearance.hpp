#pragma once

#include "platform/tray_appearance.hpp"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>

#include <functional>
#include <optional>

namespace clicktrove::platform {

// The tray the application's QSystemTrayIcon lands in. Qt gives the icon to a status-notifier host over D-Bus
// when one is registered as the item is first made, and else docks it in the X11 system tray (XEmbed), which
// may state its colours in _NET_SYSTEM_TRAY_COLORS and may come and go. Main thread only; create it after the
// application object, one for each tray item (each takes one callback).
class QtTrayAppearance final : public TrayAppearance, private QAbstractNativeEventFilter {
public:
    QtTrayAppearance();
    ~QtTrayAppearance() override;
    QtTrayAppearance(const QtTrayAppearance&) = delete;
    QtTrayAppearance& operator=(const QtTrayAppearance&) = delete;

    std::optional<TrayIconColor> iconColor() override;
    bool hostDrawsNamedIcons() override;
    void onChanged(std::function<void()> changed) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Adds mask to what this connection already hears from window: Qt listens on the same connection, and a
    // plain change of the event mask would take its events away.
    void listen(xcb_window_t window, std::uint32_t mask);
    void watchTray();

    xcb_connection_t* connection_ = nullptr;
    int screenNumber_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_atom_t colors_ = XCB_ATOM_NONE;
    xcb_window_t tray_ = XCB_WINDOW_NONE;
    std::function<void()> changed_;
    bool filtering_ = false;
};

}  // namespace clicktrove::platform
