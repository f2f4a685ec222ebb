#include "support/x11_screen_changes.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <memory>

namespace clicktrove::testing {

namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

DisplayPtr openDisplay() {
    return DisplayPtr(XOpenDisplay(nullptr), &XCloseDisplay);
}

// Millimetres at 96 dots per inch, as Xvfb gives its own screen.
int millimetres(int pixels) {
    return pixels * 254 / 960;
}

}  // namespace

bool declareMonitor(const char* name, int x, int y, int width, int height, bool primary) {
    const auto display = openDisplay();
    if (!display) return false;
    Display* d = display.get();
    XRRMonitorInfo* monitor = XRRAllocateMonitor(d, 0);
    if (!monitor) return false;
    monitor->name = XInternAtom(d, name, False);
    monitor->primary = primary;
    monitor->automatic = False;
    monitor->x = x;
    monitor->y = y;
    monitor->width = width;
    monitor->height = height;
    monitor->mwidth = millimetres(width);
    monitor->mheight = millimetres(height);
    XRRSetMonitor(d, DefaultRootWindow(d), monitor);
    XRRFreeMonitors(monitor);
    XSync(d, False);
    return true;
}

bool shrinkScreen(int width, int height) {
    const auto display = openDisplay();
    if (!display) return false;
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
    if (!resources) return false;
    bool ok = true;
    for (int i = 0; i < resources->ncrtc; ++i) {
        ok = XRRSetCrtcConfig(d, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0) ==
                 RRSetConfigSuccess &&
             ok;
    }
    XRRFreeScreenResources(resources);
    XRRSetScreenSize(d, root, width, height, millimetres(width), millimetres(height));
    Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    return ok && XGetGeometry(d, root, &rootReturn, &x, &y, &w, &h, &border, &depth) &&
           w == static_cast<unsigned int>(width) && h == static_cast<unsigned int>(height);
}

}  // namespace clicktrove::testing
