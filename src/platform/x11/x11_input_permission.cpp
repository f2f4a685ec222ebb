#include "platform/x11/x11_input_permission.hpp"

#include <xcb/xcb.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace clicktrove::platform {

namespace {

bool offersXtest(xcb_connection_t* connection) {
    static constexpr const char* extension = "XTEST";
    const auto cookie = xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(extension)), extension);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    if (reply == nullptr) return false;
    const bool present = reply->present != 0;
    std::free(reply);
    return present;
}

// The cheapest request with a reply: a server that still answers it is the one the connection was made to.
bool stillAnswers(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (reply == nullptr) return false;
    std::free(reply);
    return xcb_connection_has_error(connection) == 0;
}

}  // namespace

X11InputPermission::~X11InputPermission() {
    disconnectLocked();
}

void X11InputPermission::disconnectLocked() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
    display_.clear();
    offersXtest_ = false;
}

bool X11InputPermission::inputMayBePosted() {
    const std::lock_guard lock(mutex_);
    const char* display = std::getenv("DISPLAY");
    // Under Wayland without XWayland, or on a console, there is no X server to post to.
    if (display == nullptr || *display == '\0') {
        disconnectLocked();
        return false;
    }
    if (connection_ != nullptr && (display_ != display || !stillAnswers(connection_))) disconnectLocked();
    if (connection_ == nullptr) {
        // xcb rather than Xlib: Xlib's default I/O error handler would exit the whole program when the server
        // dies while the connection is open.
        xcb_connection_t* connection = xcb_connect(display, nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return false;
        }
        connection_ = connection;
        display_ = display;
        // An extension does not come or go while its server runs, so the answer holds as long as the connection.
        offersXtest_ = offersXtest(connection_);
    }
    return offersXtest_;
}

}  // namespace clicktrove::platform
