#pragma once

#include <atomic>
#include <functional>
#include <string>

typedef struct _XDisplay Display;

namespace clicktrove::platform {

// What happens when one of the program's X connections breaks: the server went away, or another client had the
// connection killed (XKillClient, as xkill and a window manager's force-quit do). Xlib's own answer is exit() from
// whichever thread made the failing call, while Qt's xcb layer exits from the main thread: two threads in exit() at
// once, a crash. Here a broken connection only marks itself lost; its owner stops using it and the program's
// handler hears of it, once per connection.
class X11ConnectionLoss {
public:
    // connection: which of the program's connections broke, in words ("pointer").
    using Handler = std::function<void(const std::string& connection)>;

    // The program's handler. It runs on the thread that found the loss, possibly inside an Xlib call (with the
    // display unlocked): it must be quick and thread safe, and must not use that connection.
    static void setHandler(Handler handler);
    static void report(const std::string& connection);
    // Whether any connection was reported lost in this process. Async-signal-safe.
    static bool anyReported();

    // Replaces Xlib's process-wide I/O error handler with one that returns. Called again at every connection the
    // program opens: Qt's xcb layer installs its own, which exits, when the application object is made.
    static void installProcessHandler();
    // A connection someone else owns (the toolkit's): an I/O error on it no longer exits from whatever thread
    // met it; atLoss runs there instead. Should atLoss return, the caller goes on with a display whose requests
    // Xlib can no longer build, and some of its calls (XChangeProperty among them) then write through a null
    // request: on the thread that owns the display, atLoss must end the program.
    static void neverExitOn(Display* display, void (*atLoss)());
    // A broken connection's display, kept for the life of the process instead of closed: XCloseDisplay sends its
    // requests on a broken connection all the same, and Xlib, finding no room for them, says "request 60 length 8
    // would exceed buffer size" and carries on with nothing. One display's memory and socket per loss.
    static void abandon(Display* display);
};

// One Xlib connection's watch: from construction on, an I/O error on the display marks it lost and reports it
// once, and Xlib calls on it return at once with nothing. The display must outlive the guard's use; closing it
// needs no guard.
class X11ConnectionGuard {
public:
    X11ConnectionGuard(Display* display, std::string connection);
    X11ConnectionGuard(const X11ConnectionGuard&) = delete;
    X11ConnectionGuard& operator=(const X11ConnectionGuard&) = delete;

    bool lost() const { return lost_.load(std::memory_order_acquire); }
    // A loss found another way (XCB, which calls no Xlib handler; a hang-up on the socket): marked and reported
    // as an I/O error is.
    void markLost();

private:
    static void onIoErrorExit(Display* display, void* self);

    std::string connection_;
    std::atomic<bool> lost_{false};
};

}  // namespace clicktrove::platform
