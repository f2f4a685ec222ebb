/*
 * Implements the test notification daemon on a session connection of its own named "server". start
 * exports this object's slots at the standard notifications path and then claims the service name.
 * Notify records each call and answers with an error when failWith is set. The destructor undoes
 * both registrations and drops the named connection.
 */
#include "notification_server.hpp"

#include "platform/qt/dbus_notification_transport.hpp"

#include <QDBusError>

namespace clicktrove::testing {

NotificationServer::NotificationServer()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server")) {}

NotificationServer::~NotificationServer() {
    connection_.unregisterService(platform::DBusNotificationTransport::kService);
    connection_.unregisterObject("/org/freedesktop/Notifications");
    QDBusConnection::disconnectFromBus("server");
}

bool NotificationServer::start() {
    // Short-circuits: if exporting the object fails, the service name is never claimed.
    return connection_.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots) &&
           connection_.registerService(platform::DBusNotificationTransport::kService);
}

// Each call is recorded even when it fails, so a test can inspect a rejected request. Ids count
// calls: the first call returns 1, the second 2; 0 goes out only alongside an error reply.
uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints,
                                int timeout) {
    Q_UNUSED(appIcon);
    received.push_back({appName, replacesId, summary, body, actions, hints, timeout});
    if (!failWith.isEmpty()) {
        sendErrorReply(QDBusError::Failed, failWith);
        return 0;
    }
    return static_cast<uint>(received.size());
}

}  // namespace clicktrove::testing
