#pragma once

#include <optional>
#include <string>

typedef struct xcb_connection_t xcb_connection_t;

namespace clicktrove::platform {

// Opens the X11 display `name` to learn whether it can be opened, and keeps that connection until release():
// an X server whose last client leaves resets, and the reset closes every connection it has accepted but not yet
// set up, so a program's first real connection made just after a check that closed at once could be cut off
// (on a bare server such as xvfb-run's, where the check is the only client). Held open until the program's own
// connection is up, the check keeps the server from resetting under it.
//
// What the X library would print on its own about a refused connection is caught and returned instead, so the
// caller decides what the user sees. Construct before other threads exist: standard error is redirected
// meanwhile.
class X11DisplayProbe {
public:
    explicit X11DisplayProbe(const std::string& name);
    ~X11DisplayProbe();
    X11DisplayProbe(const X11DisplayProbe&) = delete;
    X11DisplayProbe& operator=(const X11DisplayProbe&) = delete;

    // Why the display cannot be opened, in a few words ("Connection refused", "Authorization required, but no
    // authorization protocol specified"); nothing when it can.
    const std::optional<std::string>& problem() const { return problem_; }
    // Whether the server behind the open connection went away (one round trip); false without a connection.
    bool serverGone();
    // The open connection's socket, -1 without one.
    int socket() const;
    // Whether the server hung up on `socket`, waiting up to waitMs for it to, from the socket alone: no request,
    // async-signal-safe.
    static bool serverHungUp(int socket, int waitMs = 0);
    // Closes the connection (when there is one); later calls do nothing.
    void release();

private:
    xcb_connection_t* connection_ = nullptr;
    std::optional<std::string> problem_;
};

}  // namespace clicktrove::platform
