#pragma once

#include <array>
#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace clicktrove::testing {

// A stand-in for a freedesktop system tray on $DISPLAY, on a connection of its own: a window that takes the
// _NET_SYSTEM_TRAY_S<screen> selection, announces itself to the root window as a new tray does (MANAGER) and
// states its icon colours in _NET_SYSTEM_TRAY_COLORS when asked to. It docks nothing.
class X11SystemTray {
public:
    // The twelve CARDINALs of the property: foreground, error, warning and success, 16 bits a channel.
    using Colors = std::array<std::uint32_t, 12>;
    // The foreground given as eight-bit channels, the other three black.
    static Colors foreground(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    X11SystemTray();
    X11SystemTray(const X11SystemTray&) = delete;
    X11SystemTray& operator=(const X11SystemTray&) = delete;
    // Gives up the selection: the tray goes away.
    ~X11SystemTray();

    bool isOpen() const { return display_ != nullptr; }
    unsigned long window() const { return window_; }
    // Sets the property (or removes it, with none) and waits until the server has it.
    void setColors(const std::optional<Colors>& colors);
    // Writes the property with a type and length of its own choosing, as a faulty tray might.
    void setRawColors(unsigned long type, const std::uint32_t* values, int count);
    // Takes the selection and sends the MANAGER message; the colours set before it are there at once.
    void takeSelection();

private:
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long selection_ = 0;
    unsigned long colorsAtom_ = 0;
};

}  // namespace clicktrove::testing
