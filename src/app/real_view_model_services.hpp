#pragma once

#include "session/view_model_services.hpp"

namespace clicktrove {

// The application's services: X11 input and monitors on $DISPLAY, the Qt main loop and dialogs, the system clock,
// the standard user defaults, XDG autostart, and the shared storage, analytics, audio and notification managers.
// Chosen here, at start-up, so that the session below builds and is tested without the X11 and Qt desktop code.
// Needs the QApplication; main thread only.
ViewModelServices realViewModelServices();

}  // namespace clicktrove
