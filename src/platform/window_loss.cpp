#include "platform/window_loss.hpp"

namespace clicktrove::platform {

WindowLoss judgeWindowLoss(const WindowMapFacts& facts) {
    if (!facts.exists) return WindowLoss::destroyed;
    if (facts.mapped || !facts.shownByProgram || facts.mapPending) return WindowLoss::none;
    if (facts.wmState == WmState::iconic) return WindowLoss::none;
    // A framed window the window manager has not withdrawn is one it keeps; a withdraw that is under way ends on
    // the root window or with WM_STATE Withdrawn, and is judged again then.
    if (facts.inFrame && facts.wmState != WmState::withdrawn) return WindowLoss::none;
    return WindowLoss::unmapped;
}

}  // namespace clicktrove::platform
