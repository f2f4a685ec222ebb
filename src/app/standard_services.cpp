#include "app/standard_services.hpp"

#include "platform/clock.hpp"
#include "platform/file_user_defaults.hpp"
#include "platform/qt/dbus_notification_transport.hpp"
#include "platform/qt/qt_activation_policy.hpp"
#include "platform/qt/qt_file_chooser.hpp"
#include "platform/qt/qt_main_queue.hpp"
#include "platform/system_log_sink.hpp"
#include "platform/xdg_login_item.hpp"
#include "platform/xdg_paths.hpp"
#include "services/analytics_manager.hpp"
#include "services/notification_manager.hpp"
#include "services/storage_manager.hpp"

namespace clicktrove {

SettingsManager::Services systemSettingsServices() {
    // Process-lifetime platform objects, never destroyed, like the managers that use them.
    static const auto defaults = new std::shared_ptr<platform::UserDefaults>(platform::FileUserDefaults::standard());
    static const auto loginItem = new platform::XdgLoginItem();
    static const auto activationPolicy = new platform::QtActivationPolicy();
    return SettingsManager::Services{**defaults,
                                     *loginItem,
                                     *activationPolicy,
                                     AnalyticsManager::shared(),
                                     platform::SystemLogSink::shared(),
                                     platform::SystemClock::instance()};
}

std::unique_ptr<StorageManager> makeStandardStorage() {
    struct Services {
        std::shared_ptr<platform::UserDefaults> defaults = platform::FileUserDefaults::standard();
        platform::QtMainQueue queue;
        platform::QtFileChooser chooser;
    };
    auto services = std::make_shared<Services>();
    auto manager = std::make_unique<StorageManager>(platform::xdg::dataHome() / "Clicktrove", *services->defaults,
                                                    services->queue, services->chooser);
    manager->keepAlive(std::move(services));
    return manager;
}

StorageManager& sharedStorage() {
    // Never destroyed, so work still queued at exit, or a late caller during static destruction, never meets a
    // dead manager.
    static StorageManager* const instance = makeStandardStorage().release();
    return *instance;
}

std::unique_ptr<NotificationManager> makeStandardNotifications() {
    return std::make_unique<NotificationManager>(std::make_unique<platform::DBusNotificationTransport>(),
                                                 platform::SystemLogSink::shared());
}

NotificationManager& sharedNotifications() {
    // Never destroyed: a QObject on the session bus must not outlive the Qt application in static teardown.
    static NotificationManager* const instance = makeStandardNotifications().release();
    return *instance;
}

}  // namespace clicktrove
