#pragma once

#include "platform/mouse_input.hpp"

#include <span>
#include <vector>

namespace clicktrove::platform {

// The monitors as the user can see them, in root coordinates and in their order: each one cut to the root
// window, those wholly outside it left out, and the root window itself when none is left. The server may
// describe monitors that reach past the root window: a declared monitor (RRSetMonitor) keeps its size when the
// screen shrinks, and a nested server (Xephyr) goes on reporting its output's old mode after its window has
// shrunk until some client asks for the screen resources again. The pointer never leaves the root window, so
// corners outside it could never stop a run.
void visibleScreens(std::span<const ScreenRect> monitors, const ScreenRect& root, std::vector<ScreenRect>& out);

}  // namespace clicktrove::platform
