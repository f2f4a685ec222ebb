#pragma once

#include "platform/held_buttons.hpp"

#include <vector>

namespace clicktrove::platform {

// A press made through XTest outlives the client that made it: a program that dies holding a button (a crash,
// SIGKILL, the out-of-memory killer, none of which any handler survives) leaves the user's pointer dragging.
// The guard is a small process forked at the program's start that lets go of such buttons from outside: it
// waits for the end of a pipe only the program writes to, then releases, on a connection of its own, exactly the
// buttons the program's record (HeldButtons, in a page both share) still holds, and exits. While the program
// lives it has no display connection and posts nothing; a program that ended cleanly has released everything
// already, and the guard then just exits.
class X11ButtonGuard {
public:
    // Forks the guard. Called at the very start of main, while the process has one thread: the child goes on to
    // use Xlib, which a child forked from a threaded process may not. False when no guard could be started.
    static bool start(HeldButtons& held = HeldButtons::shared());

    // Releases these physical buttons through XTest on $DISPLAY; nothing when the display cannot be reached.
    static void releaseOnDisplay(const std::vector<unsigned int>& buttons);
};

}  // namespace clicktrove::platform
