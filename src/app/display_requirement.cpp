#include "app/display_requirement.hpp"

#include "platform/x11/x11_display_probe.hpp"

#include <cstdlib>
#include <string_view>

namespace clicktrove {

namespace {
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}
}  // namespace

DisplayRequirement::DisplayRequirement() {
    if (const char* platform = environment("QT_QPA_PLATFORM")) {
        const std::string_view name(platform);
        if (name.substr(0, name.find(':')) != "xcb") return;
    }
    const std::string prefix = "Clicktrove needs an X11 display: ";
    const char* display = environment("DISPLAY");
    if (!display) {
        missing_ = prefix + "DISPLAY is not set" +
                   (environment("WAYLAND_DISPLAY") ? " (this Wayland session offers no XWayland)" : "");
        return;
    }
    probe_ = std::make_unique<platform::X11DisplayProbe>(display);
    if (const auto& problem = probe_->problem()) {
        missing_ = prefix + "cannot open display \"" + display + "\" (" + *problem + ")";
    }
}

DisplayRequirement::~DisplayRequirement() = default;

void DisplayRequirement::release() {
    probe_.reset();
}

}  // namespace clicktrove
