#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace clicktrove::platform {

// An icon colour as the tray states it, eight bits a channel.
struct TrayIconColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const TrayIconColor&, const TrayIconColor&) = default;
};

// What the desktop's tray says about how the icons in it should look. A tray paints its own background, which
// need not match the desktop's windows, let alone the program's own theme. Main thread only.
class TrayAppearance {
public:
    virtual ~TrayAppearance() = default;

    // The colour an X11 system tray asks its icons to be drawn in (its foreground); none when no tray is there or
    // it does not say.
    virtual std::optional<TrayIconColor> iconColor() = 0;
    // Whether the item goes to a status-notifier host, which draws an icon given by its theme name itself and
    // recolours a symbolic one to suit its panel.
    virtual bool hostDrawsNamedIcons() = 0;
    // Called, on the main thread, when a tray appears or states new colours; replaces an earlier callback.
    virtual void onChanged(std::function<void()> changed) = 0;
};

}  // namespace clicktrove::platform
