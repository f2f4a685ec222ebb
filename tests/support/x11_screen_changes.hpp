#pragma once

namespace clicktrove::testing {

// Changes of the screens of the X server at $DISPLAY, made from a connection of their own as a user's display
// settings (xrandr) make them. Each is in force at the server when the call returns. False when it could not be
// made.

// Declares a monitor (`xrandr --setmonitor NAME W/MMxH/MM+X+Y none`), primary or not.
bool declareMonitor(const char* name, int x, int y, int width, int height, bool primary);

// Turns every output off and makes the screen width x height (`xrandr --output OUT --off --fb WxH`): Xvfb has a
// single mode, so a smaller screen cannot be had by a mode change. Monitors of the outputs go with them; declared
// monitors stay as they were, even where they now reach past the screen.
bool shrinkScreen(int width, int height);

}  // namespace clicktrove::testing
