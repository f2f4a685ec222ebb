#include "platform/wayland_session.hpp"

#include <cstdlib>
#include <cstring>

namespace clicktrove::platform {

bool isWaylandSession() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (session && std::strcmp(session, "wayland") == 0) || (wayland && *wayland);
}

}  // namespace clicktrove::platform
