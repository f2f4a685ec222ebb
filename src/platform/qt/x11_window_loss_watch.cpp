#include "platform/qt/x11_window_loss_watch.hpp"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace clicktrove::platform {

namespace {
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// A dead native window is gone for good; Qt's last requests on it (the unmap of its hide, the flush of a frame
// painted before it heard, the destroy when it lets go) can only fail.
constexpr std::size_t kDeadWindowsKept = 4;

// ICCCM WM_STATE values.
constexpr std::uint32_t kWithdrawnState = 0;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;
}  // namespace

X11WindowLossWatch::X11WindowLossWatch(QWidget& window, LossHandler onLoss, std::chrono::milliseconds settle,
                                       QObject* parent)
    : QObject(parent), window_(&window), onLoss_(std::move(onLoss)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settle);
    connect(&settle_, &QTimer::timeout, this, [this] {
        const std::uint32_t current = nativeWindow();
        if (current == 0) return;
        switch (judge(current)) {
            case WindowLoss::destroyed:
                reportDestroyed(current);
                break;
            case WindowLoss::unmapped:
                QMetaObject::invokeMethod(
                    this,
                    [this, current] {
                        if (nativeWindow() == current && window_->isVisible()) onLoss_(WindowLoss::unmapped);
                    },
                    Qt::QueuedConnection);
                break;
            case WindowLoss::none:
                break;
        }
    });
    if (x11Connection() == nullptr) return;
    window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowLossWatch::~X11WindowLossWatch() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint32_t X11WindowLossWatch::nativeWindow() const {
    if (!window_) return 0;
    const QWindow* handle = window_->windowHandle();
    // winId() would make a native window where there is none.
    if (handle == nullptr || handle->handle() == nullptr) return 0;
    return static_cast<std::uint32_t>(handle->winId());
}

bool X11WindowLossWatch::eventFilter(QObject* watched, QEvent* event) {
    // Showing maps the window (through the window manager, where there is one); until the server says it is
    // mapped, the window is on its way, not lost. A spontaneous show (the window manager restored the minimised
    // window) reports a map that has already happened, and may arrive after its MapNotify.
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) mapPending_ = true;
    return QObject::eventFilter(watched, event);
}

bool X11WindowLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || !window_) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        const bool aboutDeadWindow =
            (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) &&
            std::find(deadWindows_.begin(), deadWindows_.end(), error->resource_id) != deadWindows_.end();
        return aboutDeadWindow;
    }
    const std::uint32_t current = nativeWindow();
    if (current == 0) return false;
    switch (type) {
        case XCB_DESTROY_NOTIFY:
            // Qt lets go of its native window before destroying it, so one still held here was destroyed by
            // someone else.
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == current) {
                reportDestroyed(current);
            }
            break;
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == current) mapPending_ = false;
            break;
        // What an unmap means shows only once the window manager has done its part (framed or let go, Iconic or
        // Withdrawn), which may come in any order: judge once the window has been quiet for a moment.
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == current) settle_.start();
            break;
        case XCB_REPARENT_NOTIFY:
            if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == current) settle_.start();
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == current && notify->atom == wmStateAtom()) settle_.start();
            break;
        }
        default:
            break;
    }
    return false;
}

std::uint32_t X11WindowLossWatch::wmStateAtom() {
    if (wmStateAtom_) return *wmStateAtom_;
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) return XCB_ATOM_NONE;
    constexpr const char* kName = "WM_STATE";
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    wmStateAtom_ = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return *wmStateAtom_;
}

WindowLoss X11WindowLossWatch::check() {
    const std::uint32_t current = nativeWindow();
    if (current == 0) return WindowLoss::none;
    const WindowLoss loss = judge(current);
    if (loss == WindowLoss::destroyed) forgetDeadWindow(current);
    return loss;
}

WindowLoss X11WindowLossWatch::judge(std::uint32_t window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !window_) return WindowLoss::none;
    const xcb_atom_t wmState = wmStateAtom();
    // Three questions in one round trip.
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto treeCookie = xcb_query_tree(connection, window);
    const auto stateCookie = xcb_get_property(connection, 0, window, wmState, wmState, 0, 2);

    WindowMapFacts facts;
    facts.shownByProgram = window_->isVisible() && !window_->isMinimized();
    facts.mapPending = mapPending_;
    xcb_generic_error_t* error = nullptr;
    if (xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, attributesCookie, &error)) {
        facts.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(attributes);
    } else {
        facts.exists = error == nullptr || error->error_code != XCB_WINDOW;
    }
    std::free(error);
    error = nullptr;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeCookie, &error)) {
        facts.inFrame = tree->parent != tree->root;
        std::free(tree);
    }
    std::free(error);
    error = nullptr;
    if (xcb_get_property_reply_t* state = xcb_get_property_reply(connection, stateCookie, &error)) {
        if (state->format == 32 && xcb_get_property_value_length(state) >= 4) {
            switch (*static_cast<const std::uint32_t*>(xcb_get_property_value(state))) {
                case kWithdrawnState:
                    facts.wmState = WmState::withdrawn;
                    break;
                case kNormalState:
                    facts.wmState = WmState::normal;
                    break;
                case kIconicState:
                    facts.wmState = WmState::iconic;
                    break;
                default:
                    break;
            }
        }
        std::free(state);
    }
    std::free(error);
    return judgeWindowLoss(facts);
}

void X11WindowLossWatch::reportDestroyed(std::uint32_t window) {
    forgetDeadWindow(window);
    QMetaObject::invokeMethod(
        this,
        [this, window] {
            // Unless the window was let go of and made anew meanwhile.
            if (nativeWindow() == window) onLoss_(WindowLoss::destroyed);
        },
        Qt::QueuedConnection);
}

void X11WindowLossWatch::forgetDeadWindow(std::uint32_t window) {
    if (std::find(deadWindows_.begin(), deadWindows_.end(), window) != deadWindows_.end()) return;
    deadWindows_.push_back(window);
    if (deadWindows_.size() > kDeadWindowsKept) deadWindows_.pop_front();
}

void X11WindowLossWatch::releaseDestroyedWindow() {
    const std::uint32_t current = nativeWindow();
    if (current == 0 || std::find(deadWindows_.begin(), deadWindows_.end(), current) == deadWindows_.end()) return;
    if (QWindow* handle = window_->windowHandle()) handle->destroy();
}

}  // namespace clicktrove::platform
