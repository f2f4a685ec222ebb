#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace clicktrove::testing {

// Runs the event loop (where the bus's replies arrive) until pred holds; the deadline only keeps a broken test
// from hanging.
template <typename Pred>
bool processEventsUntil(Pred pred) {
    QDeadlineTimer deadline(30000);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A desktop notification server on its own bus connection, as a notification daemon would be.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    NotificationServer();
    ~NotificationServer() override;

    bool start();

    std::vector<Received> received;
    QString failWith;  // when set, every Notify is answered with this error

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    QDBusConnection connection_;
};

}  // namespace clicktrove::testing
