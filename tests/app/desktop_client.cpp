/*
 * Lets the tests' own X connection act as two parts of a desktop: a tray that takes the default
 * screen's tray selection and announces it with a MANAGER message on the root window, and a
 * listener for XInput2 raw events of every master device on the root window.
 */
#include "desktop_client.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <string>

namespace clicktrove::testing {

void actAsTray(Display* display) {
    const int screen = DefaultScreen(display);
    // One selection per screen, e.g. screen 0 gives _NET_SYSTEM_TRAY_S0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Window tray = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    XSetSelectionOwner(display, atom, tray, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display);
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(atom);
    event.xclient.data.l[2] = static_cast<long>(tray);
    XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &event);
    // Flushes the ownership and the message to the server before returning.
    XSync(display, False);
}

std::optional<int> selectRawEvents(Display* display, std::initializer_list<int> types) {
    // major 2, minor 0 asks XIQueryVersion for XInput 2.0; a server without it gives no opcode.
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        return std::nullopt;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int type : types) XISetMask(bits, type);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    return opcode;
}

}  // namespace clicktrove::testing
