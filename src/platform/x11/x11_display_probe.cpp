#include "platform/x11/x11_display_probe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace clicktrove::platform {

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Runs connect with standard error going to a pipe: libxcb writes the server's reason for refusing a client
// (such as an authorisation failure) straight to file descriptor 2.
std::string capturingStandardError(const auto& connect) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        connect();
        return {};
    }
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[1]);
    connect();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    std::string captured;
    char buffer[1024];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) captured.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    return trimmed(captured);
}

}  // namespace

X11DisplayProbe::X11DisplayProbe(const std::string& name) {
    // A server that resets as its last client leaves closes the connections it accepted meanwhile, before their
    // setup: such a cut-off says nothing, so a connection that fails without a word is tried again (a server
    // that is not there fails as fast each time). After the reset the server takes connections again.
    constexpr int kAttempts = 3;
    int error = 0;
    int savedErrno = 0;
    std::string said;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        said = capturingStandardError([&] {
            errno = 0;
            connection_ = xcb_connect(name.c_str(), nullptr);
            savedErrno = errno;
            error = connection_ ? xcb_connection_has_error(connection_) : XCB_CONN_ERROR;
        });
        if (error == 0) return;
        release();
        if (error != XCB_CONN_ERROR || !said.empty()) break;
    }
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            problem_ = "not a valid display name";
            return;
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            problem_ = "the display has no such screen";
            return;
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            problem_ = "out of memory";
            return;
        default:
            break;
    }
    if (!said.empty()) {
        problem_ = said;
    } else if (savedErrno != 0) {
        problem_ = std::strerror(savedErrno);
    } else {
        problem_ = "the connection failed";
    }
}

bool X11DisplayProbe::serverGone() {
    if (!connection_) return false;
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return xcb_connection_has_error(connection_) != 0;
}

int X11DisplayProbe::socket() const {
    return connection_ ? xcb_get_file_descriptor(connection_) : -1;
}

bool X11DisplayProbe::serverHungUp(int socket, int waitMs) {
    if (socket < 0) return false;
    // The connection is idle once set up: the server sends nothing unasked, so its end of the stream is all
    // there is to read.
    pollfd p{socket, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    if ((p.revents & (POLLHUP | POLLERR)) != 0) return true;
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

X11DisplayProbe::~X11DisplayProbe() {
    release();
}

void X11DisplayProbe::release() {
    // xcb_connect's answer is a connection to free even when it failed (unless it is its static error object,
    // which xcb_disconnect knows).
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
}

}  // namespace clicktrove::platform
