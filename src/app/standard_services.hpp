#pragma once

#include "services/settings_manager.hpp"

#include <memory>

namespace clicktrove {

class NotificationManager;
class StorageManager;

// The process's own instances of the services whose real implementations are desktop code: the Qt main loop and
// file dialogs, the Qt activation policy, the session bus. Chosen here, at start-up, so that the services and the
// session above them build and are tested over the platform interfaces alone. Each needs the QApplication; main
// thread only.

// The settings' platform objects: the standard user defaults, XDG autostart, the Qt activation policy, the shared
// analytics manager and the system log. The objects are made once and kept for the whole process, so that one
// activation policy and one login item exist.
SettingsManager::Services systemSettingsServices();

// The program's storage: the folder "Clicktrove" in $XDG_DATA_HOME as it is at the call, the standard user
// defaults, the Qt main queue and the Qt file dialogs, all owned by the manager.
std::unique_ptr<StorageManager> makeStandardStorage();
// The process-wide storage, made by makeStandardStorage() on first use and never destroyed.
StorageManager& sharedStorage();

// Notifications on the session bus, with failures written to the system log.
std::unique_ptr<NotificationManager> makeStandardNotifications();
// The process-wide notification manager, made by makeStandardNotifications() on first use and kept until the
// process ends.
NotificationManager& sharedNotifications();

}  // namespace clicktrove
