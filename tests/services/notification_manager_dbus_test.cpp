/*
 * Tests the notification manager end to end over a session bus. A CountingTransport wraps the real
 * D-Bus transport so each case can wait on the number of server-check answers, sends and send
 * completions. A NotificationServer in the same process plays the desktop daemon and records each
 * Notify call. Most cases build the manager through createManager, which returns only once the
 * first server check has answered; the exact-texts case posts before that answer arrives, as the
 * shared manager does. Failures are read from the recording log sink, whose lines are compared
 * whole or by prefix.
 */
#include "services/notification_manager.hpp"

#include "notification_server.hpp"
#include "platform/fake/recording_log_sink.hpp"
#include "platform/qt/dbus_notification_transport.hpp"
#include "support/session_bus.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <vector>

namespace clicktrove {
namespace {

using testing::NotificationServer;
using testing::processEventsUntil;

// The real D-Bus transport, counted, so a test can wait for the server check and see whether anything was sent.
class CountingTransport final : public platform::NotificationTransport {
public:
    // The default opens a session-bus connection named "client", apart from the server's "server"
    // connection; the name is kept so the destructor can drop exactly this connection.
    explicit CountingTransport(QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                                          "client"))
        : inner_(connection), name_(connection.name()) {}
    // Qt keeps bus connections by name, so dropping it here lets the next test open a fresh
    // "client" connection instead of reusing this one.
    ~CountingTransport() override { QDBusConnection::disconnectFromBus(name_); }

    void checkServer(ServerHandler onAnswer) override {
        // The count rises in the same callback that forwards the result, so once a wait sees the
        // new count, the manager already has the answer.
        inner_.checkServer([this, onAnswer](bool present) {
            ++answers;
            onAnswer(present);
        });
    }
    void send(const Notification& notification, SendHandler onDone) override {
        // sends counts every request handed to the transport; completions counts replies, success
        // or error alike, so a test can wait for the bus round trip to finish.
        ++sends;
        inner_.send(notification, [this, onDone](std::optional<std::string> error) {
            ++completions;
            onDone(std::move(error));
        });
    }

    int answers = 0;
    int sends = 0;
    int completions = 0;

private:
    platform::DBusNotificationTransport inner_;
    QString name_;
};

class NotificationManagerBusTest : public ::testing::Test {
protected:
    // The manager, once its server check has answered.
    std::unique_ptr<NotificationManager> createManager(
        std::unique_ptr<CountingTransport> owned = std::make_unique<CountingTransport>()) {
        // A non-owning pointer: the manager owns the transport after the move, so it stays valid
        // only while the returned manager lives.
        transport = owned.get();
        auto manager = std::make_unique<NotificationManager>(std::move(owned), log);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that
        // returns a value; a check that never answers still fails the test.
        EXPECT_TRUE(processEventsUntil([this] { return transport->answers == 1; }));
        return manager;
    }

    // Shared with the manager, which appends one line per logged message, in order.
    std::shared_ptr<platform::RecordingLogSink> log = std::make_shared<platform::RecordingLogSink>();
    CountingTransport* transport = nullptr;
};

TEST_F(NotificationManagerBusTest, TheServerReceivesTheExactCompletionTexts) {
    NotificationServer server;
    ASSERT_TRUE(server.start());
    // As the shared manager is used: created and asked to post at once, before the server check answers.
    auto owned = std::make_unique<CountingTransport>();
    transport = owned.get();
    // Built directly rather than through createManager, so the first send below is made while the
    // server check is still pending.
    NotificationManager manager(std::move(owned), log);

    // The expected texts truncate seconds and never carry minutes into hours: 59.9 s reads "59s",
    // 60.0 s reads "1m 0s", and 3725.4 s reads "62m 5s" (62 × 60 + 5 = 3725).
    const struct {
        std::int64_t clicks;
        double duration;
        const char* body;
    } cases[] = {
        {120, 59.9, "Finished simulating 120 clicks over a duration of 59s."},
        {1, 60.0, "Finished simulating 1 clicks over a duration of 1m 0s."},
        {37254, 3725.4, "Finished simulating 37254 clicks over a duration of 62m 5s."},
    };
    // Three notifications are expected later, so this request, made before authorization is known,
    // must be delivered rather than dropped.
    manager.sendCompletionNotification(cases[0].clicks, cases[0].duration);
    ASSERT_TRUE(processEventsUntil([&] { return transport->answers == 1; }));
    ASSERT_TRUE(manager.isAuthorized());
    for (const auto& c : {cases[1], cases[2]}) manager.sendCompletionNotification(c.clicks, c.duration);
    // Waiting on completions rather than on the server's list means each Notify reply has come
    // back to the client.
    ASSERT_TRUE(processEventsUntil([&] { return transport->completions == 3; }));

    // Checked by index, so the server must receive them in the order they were sent.
    ASSERT_EQ(server.received.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& got = server.received[i];
        EXPECT_EQ(got.summary, "Clicktrove Complete");
        EXPECT_EQ(got.body, cases[i].body);
        EXPECT_EQ(got.appName, "Clicktrove");
        // In the notification protocol, replaces id 0 asks for a new notification rather than an
        // update to an earlier one.
        EXPECT_EQ(got.replacesId, 0u) << "each run gets a notification of its own";
        EXPECT_TRUE(got.actions.isEmpty());
        EXPECT_EQ(got.hints.value("sound-name").toString(), "message-new-instant");
        // In the notification protocol, a timeout of -1 leaves the display time to the server.
        EXPECT_EQ(got.timeout, -1);
    }
    // Successful sends log nothing.
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(NotificationManagerBusTest, WithoutAServerNothingIsSentOrLoggedEvenIfOneAppearsLater) {
    // No server is registered yet, so the first check answers no.
    auto manager = createManager();
    EXPECT_FALSE(manager->isAuthorized());

    NotificationServer lateServer;
    ASSERT_TRUE(lateServer.start());
    // The server registered after the check is not seen: the cached answer holds, and the request
    // never reaches the transport.
    manager->sendCompletionNotification(10, 5.0);
    EXPECT_EQ(transport->sends, 0);
    EXPECT_TRUE(log->lines().empty());

    // Asking again sees the new server.
    manager->requestAuthorization();
    ASSERT_TRUE(processEventsUntil([this] { return transport->answers == 2; }));
    EXPECT_TRUE(manager->isAuthorized());
}

TEST_F(NotificationManagerBusTest, AnErrorReplyIsLoggedWithItsDescription) {
    NotificationServer server;
    // Every Notify is now answered with a D-Bus error carrying this text, which the log line must
    // repeat after its fixed prefix.
    server.failWith = "Notification store is full";
    ASSERT_TRUE(server.start());
    auto manager = createManager();
    ASSERT_TRUE(manager->isAuthorized());

    manager->sendCompletionNotification(5, 2.0);
    ASSERT_TRUE(processEventsUntil([this] { return transport->completions == 1; }));
    EXPECT_EQ(log->lines(),
              std::vector<std::string>{"Clicktrove: Failed to send notification: Notification store is full"});
}

// Desktops whose notification daemon the bus starts on the first Notify: nobody owns the name beforehand,
// yet notifications are expected. Here the daemon cannot start, so the bus answers with an error.
TEST_F(NotificationManagerBusTest, ADaemonTheBusStartsOnDemandCountsAsAServer) {
    clicktrove::testing::TempHome home;
    // The service file makes the name activatable on this bus, but its Exec path does not exist,
    // so the activation attempt fails.
    clicktrove::testing::writeFile(home.dataHome() / "dbus-1/services/org.freedesktop.Notifications.service",
                                   "[D-BUS Service]\nName=org.freedesktop.Notifications\n"
                                   "Exec=/nonexistent/clicktrove-test-notification-daemon\n");
    clicktrove::testing::SessionBus bus;  // reads its service folders from the XDG directories set above
    ASSERT_TRUE(bus.start());
    // Connects to the private bus started above, not to the shared session bus, under its own
    // connection name.
    auto manager = createManager(std::make_unique<CountingTransport>(
        QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "activating")));
    // Nobody owns the name, yet the manager is authorized, because the bus can start a daemon for
    // it.
    ASSERT_TRUE(manager->isAuthorized());

    manager->sendCompletionNotification(5, 2.0);
    ASSERT_TRUE(processEventsUntil([this] { return transport->completions == 1; }));
    ASSERT_EQ(log->lines().size(), 1u);
    const std::string prefix = "Clicktrove: Failed to send notification: ";
    // Only the prefix is compared, since the description of the failed activation comes from the
    // bus.
    EXPECT_EQ(log->lines()[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(log->lines()[0].size(), prefix.size()) << "the description follows";
}

}  // namespace
}  // namespace clicktrove
