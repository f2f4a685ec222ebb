#include "platform/qt/qt_tray_appearance.hpp"

#include "platform/qt/x11_ewmh.hpp"
#include "platform/x11/x11_tray_colors.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QVariant>

#include <cstdlib>
#include <string>

namespace clicktrove::platform {

namespace {

bool statusNotifierHostRegistered() {
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    if (!watcher.isValid()) return false;
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

QtTrayAppearance::QtTrayAppearance() {
    // The offscreen platform answers to the X11 interface too, without a connection.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    connection_ = x11->connection();
    // Qt's screen is the one DISPLAY names, as xcb_connect chose it.
    int display = 0;
    char* host = nullptr;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber_) == 0) screenNumber_ = 0;
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        connection_ = nullptr;
        return;
    }
    root_ = screens.data->root;
    selection_ = ewmh::internAtom(connection_, ("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber_)).c_str());
    manager_ = ewmh::internAtom(connection_, "MANAGER");
    colors_ = ewmh::internAtom(connection_, "_NET_SYSTEM_TRAY_COLORS");
}

QtTrayAppearance::~QtTrayAppearance() {
    if (filtering_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<TrayIconColor> QtTrayAppearance::iconColor() {
    if (connection_ == nullptr) return {};
    return readTrayIconColor(connection_, systemTrayOwner(connection_, screenNumber_));
}

bool QtTrayAppearance::hostDrawsNamedIcons() {
    // Qt asks once, at the first tray icon, and keeps the answer for the life of the process; so does this.
    static const bool registered = statusNotifierHostRegistered();
    return registered;
}

void QtTrayAppearance::onChanged(std::function<void()> changed) {
    changed_ = std::move(changed);
    if (connection_ == nullptr || filtering_) return;
    filtering_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    // A new tray announces itself to the root window (the MANAGER message of the system-tray protocol).
    listen(root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    watchTray();
}

void QtTrayAppearance::listen(xcb_window_t window, std::uint32_t mask) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    if (attributes == nullptr) return;  // gone already
    const std::uint32_t events = attributes->your_event_mask | mask;
    std::free(attributes);
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
}

void QtTrayAppearance::watchTray() {
    tray_ = systemTrayOwner(connection_, screenNumber_);
    if (tray_ != XCB_WINDOW_NONE) listen(tray_, XCB_EVENT_MASK_PROPERTY_CHANGE);
}

bool QtTrayAppearance::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool changed = false;
    switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->window == root_ && client->type == manager_ && client->format == 32 &&
                client->data.data32[1] == selection_) {
                watchTray();
                changed = true;
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            changed = property->window == tray_ && tray_ != XCB_WINDOW_NONE && property->atom == colors_;
            break;
        }
        default:
            break;
    }
    // Qt needs these events too (it docks its icon on MANAGER): never filter them out.
    if (changed && changed_) changed_();
    return false;
}

}  // namespace clicktrove::platform
