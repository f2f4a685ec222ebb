#include "support/x11_system_tray.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace clicktrove::testing {

X11SystemTray::Colors X11SystemTray::foreground(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // X colours scale eight bits to sixteen by repeating the byte.
    const auto wide = [](std::uint8_t v) { return static_cast<std::uint32_t>(v) * 0x101u; };
    return Colors{wide(red), wide(green), wide(blue), 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

X11SystemTray::X11SystemTray() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(display_, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
    colorsAtom_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_COLORS", False);
}

X11SystemTray::~X11SystemTray() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

void X11SystemTray::setColors(const std::optional<Colors>& colors) {
    if (!colors) {
        XDeleteProperty(display_, window_, colorsAtom_);
        XSync(display_, False);
        return;
    }
    setRawColors(XA_CARDINAL, colors->data(), static_cast<int>(colors->size()));
}

void X11SystemTray::setRawColors(unsigned long type, const std::uint32_t* values, int count) {
    // Xlib takes 32-bit items as longs.
    std::vector<long> items(values, values + count);
    XChangeProperty(display_, window_, colorsAtom_, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), count);
    // XSync: the test reads the property from another connection right after.
    XSync(display_, False);
}

void X11SystemTray::takeSelection() {
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    const Window root = DefaultRootWindow(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display_, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection_);
    event.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, root, False, StructureNotifyMask, &event);
    XSync(display_, False);
}

}  // namespace clicktrove::testing
