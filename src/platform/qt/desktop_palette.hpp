#pragma once

#include <QPalette>

namespace clicktrove::platform {

// The desktop's own palette, as the platform theme states it, whatever palette the program has set for its
// windows since: the program's Light and Dark themes replace the application palette, and what sits outside the
// program's windows (the panel and its tray) keeps the desktop's colours.
QPalette desktopPalette();

}  // namespace clicktrove::platform
