/*
 * Watches an X display for a top-level window of a given class to be mapped, and then for its
 * first drawn content. open connects, installs a process-wide Xlib error handler that swallows
 * errors, and subscribes to substructure notifications on the root window, so maps of the root's
 * children arrive as events. waitForMap must follow open and only sees maps from then on.
 * waitForFirstFrame then samples single pixel rows of the found window until one of them is not a
 * single colour, and takes that moment as the first frame.
 */
#include "support/top_level_watcher.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <thread>

namespace bench {

namespace {

bool hasClass(Display* display, Window window, const std::string& wmClass) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    // Compares only the class part of WM_CLASS, exactly; the instance name is just freed.
    const bool same = hint.res_class != nullptr && wmClass == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return same;
}

// Ignores the errors of a window that went away between its event and the bench's question about it.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

TopLevelWatcher::~TopLevelWatcher() {
    if (display_) XCloseDisplay(display_);
}

bool TopLevelWatcher::open(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return false;
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // XSync makes the server apply the selection before open returns, so a map that happens right
    // afterwards isn't missed.
    XSync(display_, False);
    return true;
}

std::optional<TopLevelWatcher::Mapped> TopLevelWatcher::waitForMap(const std::string& wmClass,
                                                                   Clock::time_point deadline) {
    const int fd = ConnectionNumber(display_);
    while (Clock::now() < deadline) {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            // Only MapNotify events reported on the root, that is, for direct children of the
            // root, are considered.
            if (e.type != MapNotify || e.xmap.event != DefaultRootWindow(display_)) continue;
            // The time is taken as soon as the event is read, before the attribute and class
            // queries, so their round trips don't add to it.
            const auto at = Clock::now();
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display_, e.xmap.window, &attributes)) continue;
            // Windows under 200 pixels in either dimension are skipped.
            if (attributes.width < 200 || attributes.height < 200) continue;
            if (hasClass(display_, e.xmap.window, wmClass)) return Mapped{e.xmap.window, at};
        }
        // With nothing queued, waits on the connection's socket until data arrives or the deadline
        // passes; a remaining time of zero makes poll return at once, and the loop then ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
    }
    return std::nullopt;
}

std::optional<Clock::time_point> TopLevelWatcher::waitForFirstFrame(unsigned long window, Clock::time_point deadline) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.width <= 0) return std::nullopt;
    const auto width = static_cast<unsigned>(attributes.width);
    while (Clock::now() < deadline) {
        // Samples five rows across the height; a row whose pixels are not all equal to its first
        // pixel counts as drawn, while a window filled with one background colour keeps every row
        // flat.
        for (const double at : {0.25, 0.4, 0.5, 0.6, 0.75}) {
            XImage* row =
                XGetImage(display_, window, 0, static_cast<int>(attributes.height * at), width, 1, AllPlanes, ZPixmap);
            if (!row) return std::nullopt;  // the window is gone
            const unsigned long first = XGetPixel(row, 0, 0);
            bool flat = true;
            for (unsigned x = 1; x < width && flat; ++x) flat = XGetPixel(row, static_cast<int>(x), 0) == first;
            XDestroyImage(row);
            if (!flat) return Clock::now();
        }
        // Sleeps 2 ms between rounds of sampling.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

}  // namespace bench
