#pragma once

#include <initializer_list>
#include <optional>

// Xlib's own declaration, repeated so that including this header brings none of Xlib's macros (Bool, Status).
typedef struct _XDisplay Display;

namespace clicktrove::testing {

// What the tests' own X clients do on the server as other programs of a desktop would.
//
// Owns the tray selection of the default screen and says so (MANAGER), as a panel's tray does, so that the
// program's tray icon counts as on show; the icon is never embedded and nothing draws it. The selection lasts as
// long as the connection.
void actAsTray(Display* display);

// Selects the given XInput2 raw events (XI_RawKeyPress, ...) of every master device on the root window; the
// XInput extension's opcode, to tell its events apart, or nothing where the server has no XInput 2.0.
std::optional<int> selectRawEvents(Display* display, std::initializer_list<int> types);

}  // namespace clicktrove::testing
