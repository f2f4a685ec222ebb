// The process's own notification manager: the session bus behind it, chosen at start-up.
#include "app/standard_services.hpp"
#include "notification_server.hpp"
#include "services/notification_manager.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace clicktrove::testing {
namespace {

// The shared manager is made by the same factory, once, on the session bus of the process.
TEST(StandardNotificationsTest, TheStandardManagerPostsToTheSessionBusServer) {
    NotificationServer server;
    ASSERT_TRUE(server.start());
    const auto manager = makeStandardNotifications();
    ASSERT_NE(manager.get(), nullptr);
    manager->sendCompletionNotification(7, 3.0);
    ASSERT_TRUE(processEventsUntil([&] { return server.received.size() == 1; }));
    EXPECT_TRUE(manager->isAuthorized());
    EXPECT_EQ(server.received[0].body, "Finished simulating 7 clicks over a duration of 3s.");
}

}  // namespace
}  // namespace clicktrove::testing
