#pragma once

namespace clicktrove::platform {

// Whether the program runs inside a Wayland session, through Xwayland. There the X server hears only the input
// that goes to X11 windows: the shortcuts and the Escape stop miss every press made while a Wayland window has
// the focus.
bool isWaylandSession();

}  // namespace clicktrove::platform
