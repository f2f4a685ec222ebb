#include "platform/x11/x11_mouse_input.hpp"

#include "platform/x11/x11_visible_screens.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace clicktrove::platform {

namespace {

// How long the notifications already queued are trusted before the socket is read for newer ones. A run reads a
// reply every tick, which brings them in; a connection that only posts now and then reads nothing else.
constexpr auto kNotificationsMaxAge = std::chrono::milliseconds(500);

// Whether the server sent an event carrying this sequence number after it had answered request `request`.
bool sentAfter(unsigned int eventSequence, unsigned int request) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(eventSequence) - static_cast<std::uint32_t>(request)) >=
           0;
}

// X11 core button numbers; the wheel is buttons 4 (up) and 5 (down), one press and release per line.
unsigned int xButton(MouseButton b) {
    switch (b) {
        case MouseButton::left:
            return 1;
        case MouseButton::middle:
            return 2;
        case MouseButton::right:
            return 3;
    }
    return 1;
}

// The protocol carries 16-bit root coordinates; the server clamps the pointer to the screen anyway.
std::int16_t toPixel(double v) {
    if (!std::isfinite(v)) return 0;
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(std::lround(v));
}

}  // namespace

X11MouseInput::X11MouseInput(std::string displayName, HeldButtons& heldButtons)
    : displayName_(std::move(displayName)), heldButtons_(heldButtons) {
    // Never grown on the posting path: each button comes in once per posting operation.
    releasingOrder_.reserve(HeldButtons::kButtons);
    std::lock_guard lock(mutex_);
    connectLocked();
}

X11MouseInput::~X11MouseInput() {
    if (!display_) return;
    if (guard_->lost() || xcb_connection_has_error(xcb_)) {
        X11ConnectionLoss::abandon(display_);
        return;
    }
    dropPrefetchLocked();
    XCloseDisplay(display_);
}

bool X11MouseInput::connectLocked() {
    if (display_) return true;
    const char* name = displayName_.empty() ? std::getenv("DISPLAY") : displayName_.c_str();
    // No display (a Wayland session without Xwayland, a headless shell): no Xlib call at all.
    if (!name || !*name) return false;
    display_ = XOpenDisplay(name);
    if (!display_) return false;
    guard_ = std::make_unique<X11ConnectionGuard>(display_, "pointer");
    xcb_ = XGetXCBConnection(display_);
    // The readings on every tick come through XCB, and the events read in with them wait in XCB's queue, which
    // Xlib empties only when one of its own replies comes in: with Xlib owning the queue, a change of the
    // screens went unseen until the next Xlib reply (up to half a second into a 1 ms run).
    XSetEventQueueOwner(display_, XCBOwnsEventQueue);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    hasXtest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
    int randrError = 0;
    hasRandr_ = XRRQueryExtension(display_, &randrEventBase_, &randrError) &&
                XRRQueryVersion(display_, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
    if (hasRandr_) {
        XRRSelectInput(display_, DefaultRootWindow(display_),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    // A monitor declared or removed (RRSetMonitor, RRDeleteMonitor) brings no RandR event, only a
    // ConfigureNotify of the root window; so does a change of the screen's size.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    int xiEvent = 0, xiError = 0;
    int xiMajor = 2, xiMinor = 0;
    hasXi2_ = XQueryExtension(display_, "XInputExtension", &xiOpcode_, &xiEvent, &xiError) &&
              XIQueryVersion(display_, &xiMajor, &xiMinor) == Success && xiMajor >= 2;
    movesSelected_ = false;
    lastMove_.reset();
    selectMovesLocked(moveWatchers_ > 0);
    screensValid_ = false;
    buttonMapValid_ = false;
    held_ = {};
    if (guard_->lost()) {
        loseLocked();
        return false;
    }
    return true;
}

bool X11MouseInput::connectedLocked() {
    // XCB marks a broken connection without calling any Xlib handler (the posting goes out through XCB).
    if (display_ && (guard_->lost() || xcb_connection_has_error(xcb_))) loseLocked();
    return display_ != nullptr || connectLocked();
}

void X11MouseInput::loseLocked() {
    guard_->markLost();
    prefetch_.reset();
    X11ConnectionLoss::abandon(display_);
    display_ = nullptr;
    xcb_ = nullptr;
    guard_.reset();
}

void X11MouseInput::noteEventLocked(const void* taken) {
    const auto* event = static_cast<const xcb_generic_event_t*>(taken);
    const int type = event->response_type & 0x7f;
    if (type == XCB_CONFIGURE_NOTIFY || (hasRandr_ && type >= randrEventBase_ && type <= randrEventBase_ + RRNotify)) {
        screensValid_ = false;
    } else if (type == XCB_MAPPING_NOTIFY &&
               reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_POINTER) {
        buttonMapValid_ = false;
    } else if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension == xiOpcode_ && generic->event_type == XI_RawMotion) lastMove_ = generic->full_sequence;
    }
    // Anything else (an error of a request that has no reply) has no one waiting for it.
}

void X11MouseInput::takeQueuedNotificationsLocked() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(xcb_)) {
        noteEventLocked(event);
        std::free(event);
    }
}

void X11MouseInput::readArrivedLocked() {
    notificationsReadAt_ = std::chrono::steady_clock::now();
    takeQueuedNotificationsLocked();
    // With the queue empty, this reads the socket once without waiting.
    if (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
        noteEventLocked(event);
        std::free(event);
        takeQueuedNotificationsLocked();
    }
}

void X11MouseInput::takeNotificationsLocked() {
    if (std::chrono::steady_clock::now() - notificationsReadAt_ >= kNotificationsMaxAge) {
        readArrivedLocked();
    } else {
        takeQueuedNotificationsLocked();
    }
}

void X11MouseInput::refreshButtonMapLocked() {
    takeNotificationsLocked();
    if (buttonMapValid_) return;
    unsigned char map[256];
    const int count = XGetPointerMapping(display_, map, sizeof map);
    for (unsigned int logical = 1; logical < physicalFor_.size(); ++logical) {
        // A logical button no physical one gives (switched off) is pressed as itself: nothing better exists.
        physicalFor_[logical] = static_cast<std::uint8_t>(logical);
        for (int physical = 1; physical <= count; ++physical) {
            if (map[physical - 1] == logical) {
                physicalFor_[logical] = static_cast<std::uint8_t>(physical);
                break;
            }
        }
    }
    buttonMapValid_ = true;
}

unsigned int X11MouseInput::physicalButtonLocked(unsigned int logical) {
    if (logical == 0 || logical >= physicalFor_.size()) return logical;
    refreshButtonMapLocked();
    return physicalFor_[logical];
}

void X11MouseInput::refreshScreensLocked() {
    // Any round trip (a pointer query, the reading behind a posting operation) has already read pending
    // notifications into the queue, and looking at the queue costs no system call; only a connection that has read
    // nothing for a while reads its socket once.
    takeNotificationsLocked();
    if (screensValid_) return;

    const Window root = DefaultRootWindow(display_);
    // Asked ahead of the monitors, so that both answers come in one round trip.
    const xcb_get_geometry_cookie_t rootGeometry = xcb_get_geometry(xcb_, static_cast<xcb_window_t>(root));
    std::vector<ScreenRect> monitors;
    if (hasRandr_) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display_, root, True, &count);
        if (info) {
            for (int i = 0; i < count; ++i) {
                const ScreenRect r{static_cast<double>(info[i].x), static_cast<double>(info[i].y),
                                   static_cast<double>(info[i].width), static_cast<double>(info[i].height)};
                monitors.insert(info[i].primary ? monitors.begin() : monitors.end(), r);
            }
            XRRFreeMonitors(info);
        }
    }
    // Xlib's screen size is the one at connection: it stands in only when the geometry cannot be read.
    ScreenRect rootRect{0, 0, static_cast<double>(DisplayWidth(display_, DefaultScreen(display_))),
                        static_cast<double>(DisplayHeight(display_, DefaultScreen(display_)))};
    if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(xcb_, rootGeometry, nullptr)) {
        rootRect.width = geometry->width;
        rootRect.height = geometry->height;
        std::free(geometry);
    }
    visibleScreens(monitors, rootRect, screens_);
    screensValid_ = true;
}

// The input goes out through XCB so that the events and the pointer query behind them leave in one write.
void X11MouseInput::fakeMotionLocked(GlobalPoint p) {
    refreshScreensLocked();
    const ScreenRect& primary = screens_.front();
    xcb_test_fake_input(xcb_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, toPixel(p.x + primary.x),
                        toPixel(p.y + primary.y), 0);
}

void X11MouseInput::fakeButtonLocked(unsigned int button, bool press) {
    const unsigned int physical = physicalButtonLocked(button);
    noteHeldLocked(physical, press);
    xcb_test_fake_input(xcb_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(physical),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void X11MouseInput::noteHeldLocked(unsigned int physical, bool press) {
    if (physical >= HeldButtons::kButtons) return;
    if (press) {
        // Down again after a release in the same operation (a hold pressed anew): it ends the operation down.
        releasing_.reset(physical);
        if (!pressedHere_.test(physical)) {
            pressedHere_.set(physical);
            heldButtons_.pressed(physical);
        }
    } else if (pressedHere_.test(physical) && !releasing_.test(physical)) {
        releasing_.set(physical);
        releasingOrder_.push_back(physical);
    }
}

void X11MouseInput::settleReleasesLocked(bool sent) {
    for (const unsigned int physical : releasingOrder_) {
        if (!releasing_.test(physical)) continue;
        releasing_.reset(physical);
        if (!sent) continue;
        pressedHere_.reset(physical);
        heldButtons_.released(physical);
    }
    releasingOrder_.clear();
}

void X11MouseInput::notePressLocked(const MouseEvent& e) {
    const unsigned int button = xButton(e.button);
    bool& down = held_[button];
    const bool press = e.kind == MouseEvent::Kind::buttonDown;
    // The server passes on no second press of a button this device already holds (each tick of a hold run
    // presses again): such a press never comes back, so it is not noted. Noted before it is sent, as it can
    // come back to a watcher no sooner than the flush.
    // The ledger is matched against raw presses, which carry the physical button.
    if (press && !down) posted_.notePosted(physicalButtonLocked(button));
    down = press;
}

bool X11MouseInput::post(std::span<const MouseEvent> events) {
    std::lock_guard lock(mutex_);
    if (events.empty()) return true;
    if (!connectedLocked() || !hasXtest_) return false;
    // XTest button events happen wherever the pointer is, so a button event at a point first moves the
    // pointer there (one made at the pointer needs nothing); consecutive events at the same point share one
    // motion.
    bool moved = false;
    GlobalPoint at;
    auto moveTo = [&](GlobalPoint p) {
        if (moved && p == at) return;
        fakeMotionLocked(p);
        moved = true;
        at = p;
    };
    for (const auto& e : events) {
        switch (e.kind) {
            case MouseEvent::Kind::buttonDown:
            case MouseEvent::Kind::buttonUp:
                if (!e.atPointer) moveTo(e.point);
                notePressLocked(e);
                fakeButtonLocked(xButton(e.button), e.kind == MouseEvent::Kind::buttonDown);
                break;
            case MouseEvent::Kind::moved:
            case MouseEvent::Kind::dragged:
                moveTo(e.point);
                break;
            case MouseEvent::Kind::scroll: {
                const unsigned int wheel = e.lines > 0 ? 4 : 5;
                for (int i = 0; i < std::abs(e.lines); ++i) {
                    fakeButtonLocked(wheel, true);
                    fakeButtonLocked(wheel, false);
                }
                break;
            }
        }
    }
    dropPrefetchLocked();
    prefetch_ = xcb_query_pointer(xcb_, static_cast<xcb_window_t>(DefaultRootWindow(display_))).sequence;
    prefetchSentAt_ = std::chrono::steady_clock::now();
    // A flush, not a sync: a round trip per operation would stall the 1 ms cadence whenever the server is
    // busy.
    if (xcb_flush(xcb_) <= 0 || guard_->lost()) {
        settleReleasesLocked(false);
        loseLocked();
        return false;
    }
    settleReleasesLocked(true);
    return true;
}

void X11MouseInput::dropPrefetchLocked() {
    if (prefetch_) xcb_discard_reply(xcb_, *prefetch_);
    prefetch_.reset();
}

std::optional<GlobalPoint> X11MouseInput::toGlobalLocked(int rootX, int rootY) {
    refreshScreensLocked();
    const ScreenRect& primary = screens_.front();
    return GlobalPoint{rootX - primary.x, rootY - primary.y};
}

std::optional<X11MouseInput::PointerReading> X11MouseInput::takePrefetchLocked() {
    xcb_query_pointer_cookie_t cookie{*prefetch_};
    prefetch_.reset();
    xcb_generic_error_t* error = nullptr;
    void* polled = nullptr;
    // Usually back by now: one read without waiting, where waiting would poll the socket first and then read.
    xcb_query_pointer_reply_t* reply = xcb_poll_for_reply(xcb_, cookie.sequence, &polled, &error)
                                           ? static_cast<xcb_query_pointer_reply_t*>(polled)
                                           : xcb_query_pointer_reply(xcb_, cookie, &error);
    std::free(error);
    if (!reply) return std::nullopt;
    notificationsReadAt_ = std::chrono::steady_clock::now();
    const PointerReading reading{reply->root_x, reply->root_y, reply->same_screen != 0};
    std::free(reply);
    return reading;
}

bool X11MouseInput::noMoveSinceLocked(unsigned int sequence) {
    if (!movesSelected_) return false;
    // A move made while the caller slept through its interval has reached the socket by now.
    readArrivedLocked();
    return !(lastMove_ && sentAfter(*lastMove_, sequence));
}

std::optional<GlobalPoint> X11MouseInput::recentCursorPosition(std::chrono::nanoseconds maxAge) {
    {
        std::lock_guard lock(mutex_);
        if (display_ && !guard_->lost() && prefetch_) {
            const bool young = std::chrono::steady_clock::now() - prefetchSentAt_ <= maxAge;
            const unsigned int sequence = *prefetch_;
            // Collected even when it will not do: once it is here, so are the events posted before it, and at most
            // one tick's events are ever on their way to the server.
            const auto reading = (young || movesSelected_) ? takePrefetchLocked() : std::nullopt;
            if (reading && (young || noMoveSinceLocked(sequence))) {
                if (!reading->sameScreen) return std::nullopt;
                return toGlobalLocked(reading->rootX, reading->rootY);
            }
        }
    }
    return cursorPosition();
}

void X11MouseInput::watchCursorMoves(bool on) {
    std::lock_guard lock(mutex_);
    moveWatchers_ = on ? moveWatchers_ + 1 : std::max(0, moveWatchers_ - 1);
    if (display_ && !guard_->lost()) selectMovesLocked(moveWatchers_ > 0);
}

void X11MouseInput::selectMovesLocked(bool on) {
    if (!hasXi2_ || on == movesSelected_) return;
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    if (on) XISetMask(bits, XI_RawMotion);
    XIEventMask mask{};
    // Master devices: each move reaches its master once, whichever device made it, XTest's included.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    // Out at once: a client that selected moves and then read nothing would leave the server buffering every
    // move of the mouse for it.
    XFlush(display_);
    movesSelected_ = on;
    lastMove_.reset();
    // A reading asked for before the selection may predate a move that was never reported: only those asked for
    // after it are trusted.
    dropPrefetchLocked();
}

std::optional<GlobalPoint> X11MouseInput::cursorPosition() {
    std::lock_guard lock(mutex_);
    if (!connectedLocked()) return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    const bool sameScreen =
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    if (guard_->lost()) {
        loseLocked();
        return std::nullopt;
    }
    notificationsReadAt_ = std::chrono::steady_clock::now();
    if (!sameScreen) {
        // The pointer is on another X screen: its position means nothing in this screen's space.
        return std::nullopt;
    }
    return toGlobalLocked(rootX, rootY);
}

void X11MouseInput::readScreens(std::vector<ScreenRect>& out) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (!connectedLocked()) return;
    refreshScreensLocked();
    if (guard_->lost()) {
        loseLocked();
        return;
    }
    const ScreenRect primary = screens_.front();
    for (const auto& r : screens_) out.push_back(ScreenRect{r.x - primary.x, r.y - primary.y, r.width, r.height});
}

bool X11MouseInput::claimPostedPress(unsigned int physicalButton, std::chrono::steady_clock::time_point since) {
    return posted_.claim(physicalButton, since);
}

std::chrono::steady_clock::time_point X11MouseInput::startWatchingPresses(const std::function<void()>& selectPresses) {
    std::lock_guard lock(mutex_);
    // A round trip on the posting connection: the server has taken every press sent so far into its input
    // before the watcher's selection can reach it, so none of those comes back, and the lock keeps the next
    // ones from going out until the selection is in force, so all of those do.
    if (connectedLocked()) std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
    selectPresses();
    return std::chrono::steady_clock::now();
}

bool X11MouseInput::canPost() {
    std::lock_guard lock(mutex_);
    return connectedLocked() && hasXtest_;
}

}  // namespace clicktrove::platform
