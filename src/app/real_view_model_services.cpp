#include "app/real_view_model_services.hpp"

#include "app/display_loss_exit.hpp"
#include "app/standard_services.hpp"
#include "platform/clock.hpp"
#include "platform/qt/qt_file_chooser.hpp"
#include "platform/qt/qt_main_queue.hpp"
#include "platform/qt/qt_url_opener.hpp"
#include "platform/qt/x11_mouse_button_monitor.hpp"
#include "platform/x11/x11_input_permission.hpp"
#include "platform/x11/x11_key_press_monitor.hpp"
#include "platform/x11/x11_mouse_input.hpp"
#include "services/analytics_manager.hpp"
#include "services/audio_manager.hpp"
#include "services/notification_manager.hpp"
#include "services/settings_manager.hpp"
#include "services/storage_manager.hpp"

#include <cstdio>
#include <string>

namespace clicktrove {

ViewModelServices realViewModelServices() {
    ViewModelServices s;
    s.mainQueue = std::make_shared<platform::QtMainQueue>();
    s.clock = ViewModelServices::borrow<const platform::Clock>(platform::SystemClock::instance());
    auto mouseInput = std::make_shared<platform::X11MouseInput>();
    s.mouseInput = mouseInput;
    // The button monitor reads the pointer through the input layer, so it keeps that alive.
    auto* buttonMonitor = new platform::X11MouseButtonMonitor(*mouseInput);
    s.mouseMonitor = std::shared_ptr<platform::MouseButtonMonitor>(
        buttonMonitor, [mouseInput](platform::MouseButtonMonitor* monitor) { delete monitor; });
    s.keyMonitor = std::make_shared<platform::X11KeyPressMonitor>([](const std::string& message) {
        // A display that went away as the monitor connected ends the program with a line that says so.
        if (!DisplayLossExit::toolkitConnectionBroken()) std::fprintf(stderr, "%s\n", message.c_str());
    });
    s.inputPermission = std::make_shared<platform::X11InputPermission>();
    s.urlOpener = std::make_shared<platform::QtUrlOpener>();
    s.fileChooser = std::make_shared<platform::QtFileChooser>();

    // The settings' own process-wide platform objects, so that one activation policy and one login item exist.
    const SettingsManager::Services settings = systemSettingsServices();
    s.standardDefaults = ViewModelServices::borrow(settings.defaults);
    s.loginItem = ViewModelServices::borrow(settings.loginItem);
    s.activationPolicy = ViewModelServices::borrow(settings.activationPolicy);
    s.log = settings.log;

    s.storage = ViewModelServices::borrow(sharedStorage());
    s.analytics = ViewModelServices::borrow(AnalyticsManager::shared());
    s.audio = ViewModelServices::borrow(AudioManager::shared());
    s.notifications = []() -> NotificationManager& { return sharedNotifications(); };
    return s;
}

}  // namespace clicktrove
