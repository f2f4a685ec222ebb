#include "platform/x11/x11_connection_loss.hpp"

#include <X11/Xlib.h>

#include <mutex>
#include <vector>

namespace clicktrove::platform {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

X11ConnectionLoss::Handler& handler() {
    static X11ConnectionLoss::Handler h;
    return h;
}

// Xlib calls this first, then the display's exit handler; from libX11 1.7 on both may return, and the failing
// call then returns with nothing while every later one on that display returns at once. Xlib's own would print a
// line and exit.
int returnFromIoError(Display*) {
    return 0;
}

void toolkitIoErrorExit(Display*, void* atLoss) {
    if (atLoss) reinterpret_cast<void (*)()>(atLoss)();
}

}  // namespace

void X11ConnectionLoss::setHandler(Handler h) {
    std::lock_guard lock(handlerMutex());
    handler() = std::move(h);
}

void X11ConnectionLoss::report(const std::string& connection) {
    Handler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
    }
    if (h) h(connection);
}

void X11ConnectionLoss::abandon(Display* display) {
    static std::mutex mutex;
    static std::vector<Display*> abandoned;
    std::lock_guard lock(mutex);
    abandoned.push_back(display);
}

void X11ConnectionLoss::installProcessHandler() {
    XSetIOErrorHandler(returnFromIoError);
}

void X11ConnectionLoss::neverExitOn(Display* display, void (*atLoss)()) {
    installProcessHandler();
    if (display) XSetIOErrorExitHandler(display, toolkitIoErrorExit, reinterpret_cast<void*>(atLoss));
}

X11ConnectionGuard::X11ConnectionGuard(Display* display, std::string connection) : connection_(std::move(connection)) {
    X11ConnectionLoss::installProcessHandler();
    XSetIOErrorExitHandler(display, onIoErrorExit, this);
}

void X11ConnectionGuard::markLost() {
    if (lost_.exchange(true, std::memory_order_acq_rel)) return;
    X11ConnectionLoss::report(connection_);
}

void X11ConnectionGuard::onIoErrorExit(Display*, void* self) {
    static_cast<X11ConnectionGuard*>(self)->markLost();
}

}  // namespace clicktrove::platform
