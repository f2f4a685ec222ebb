#pragma once

#include "platform/tray_appearance.hpp"

#include <functional>
#include <optional>
#include <utility>

namespace clicktrove::platform {

// A tray whose colours and kind the test sets; change() announces them as a real tray's update would.
class FakeTrayAppearance final : public TrayAppearance {
public:
    std::optional<TrayIconColor> iconColor() override { return iconColor_; }
    bool hostDrawsNamedIcons() override { return drawsNamedIcons_; }
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }

    void setIconColor(std::optional<TrayIconColor> color) { iconColor_ = color; }
    void setHostDrawsNamedIcons(bool draws) { drawsNamedIcons_ = draws; }
    void change() {
        if (changed_) changed_();
    }

private:
    std::optional<TrayIconColor> iconColor_;
    bool drawsNamedIcons_ = false;
    std::function<void()> changed_;
};

}  // namespace clicktrove::platform
