#pragma once

#include "platform/input_permission.hpp"

#include <mutex>
#include <string>

struct xcb_connection_t;

namespace clicktrove::platform {

// Input may be posted when the X display named by $DISPLAY accepts a connection and offers the XTEST
// extension. The check runs once a second for the program's life, so it keeps one connection and only asks
// the server to answer on it; it connects anew when that fails (the server went away or was replaced) or
// $DISPLAY names another display. A dead server only marks an xcb connection as failed, so keeping one never
// takes the process down with it.
class X11InputPermission final : public InputPermission {
public:
    X11InputPermission() = default;
    X11InputPermission(const X11InputPermission&) = delete;
    X11InputPermission& operator=(const X11InputPermission&) = delete;
    ~X11InputPermission() override;

    bool inputMayBePosted() override;

private:
    void disconnectLocked();

    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    std::string display_;
    bool offersXtest_ = false;
};

}  // namespace clicktrove::platform
