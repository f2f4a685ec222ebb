#pragma once

namespace clicktrove::platform {

// What became of a top-level window that the program means to have: nothing, or lost to someone else.
enum class WindowLoss {
    none,
    // The native window no longer exists (XDestroyWindow by another client, a crashing window manager).
    destroyed,
    // Unmapped and let go while the program means it on show (XUnmapWindow by another client): neither the
    // program nor the window manager will map it again.
    unmapped,
};

// The window-manager state a window manager keeps on the windows it manages (ICCCM WM_STATE).
enum class WmState { absent, withdrawn, normal, iconic };

// A window as the server and the program see it at one moment.
struct WindowMapFacts {
    bool exists = true;
    // Mapped at the server (viewable, or mapped inside an unmapped frame).
    bool mapped = false;
    WmState wmState = WmState::absent;
    // A reparenting window manager's frame holds it (its parent is not the root window).
    bool inFrame = false;
    // The program has it shown and not minimised.
    bool shownByProgram = false;
    // The program has shown it and the server has not reported it mapped since.
    bool mapPending = false;
};

// Tells a loss from the unmaps that belong to the program or to the window manager: the program's own hide (to the
// tray) and minimise, a map still on its way through the window manager, the window manager's iconify (WM_STATE
// Iconic) and the unmaps a window manager makes while it keeps the window (another workspace: still framed,
// still Normal). An unmap by anyone else leaves the window withdrawn: the window manager lets it go (WM_STATE
// Withdrawn, or back on the root window), or there is no window manager at all.
WindowLoss judgeWindowLoss(const WindowMapFacts& facts);

}  // namespace clicktrove::platform
