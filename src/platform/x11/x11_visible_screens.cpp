#include "platform/x11/x11_visible_screens.hpp"

#include <algorithm>

namespace clicktrove::platform {

void visibleScreens(std::span<const ScreenRect> monitors, const ScreenRect& root, std::vector<ScreenRect>& out) {
    out.clear();
    for (const auto& m : monitors) {
        const double left = std::max(m.minX(), root.minX());
        const double top = std::max(m.minY(), root.minY());
        const double right = std::min(m.maxX(), root.maxX());
        const double bottom = std::min(m.maxY(), root.maxY());
        if (right > left && bottom > top) out.push_back(ScreenRect{left, top, right - left, bottom - top});
    }
    if (out.empty()) out.push_back(root);
}

}  // namespace clicktrove::platform
