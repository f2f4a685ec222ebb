#include "platform/x11/x11_tray_colors.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace clicktrove::platform {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

}  // namespace

xcb_window_t systemTrayOwner(xcb_connection_t* connection, int screenNumber) {
    if (connection == nullptr || xcb_connection_has_error(connection)) return XCB_WINDOW_NONE;
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (reply == nullptr) return XCB_WINDOW_NONE;
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    return owner;
}

std::optional<TrayIconColor> readTrayIconColor(xcb_connection_t* connection, xcb_window_t tray) {
    if (connection == nullptr || tray == XCB_WINDOW_NONE || xcb_connection_has_error(connection)) return {};
    const xcb_atom_t colors = atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    if (colors == XCB_ATOM_NONE) return {};
    // The tray may go away between the two requests: the error comes back in place of the reply.
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, tray, colors, XCB_ATOM_CARDINAL, 0, 12), &error);
    std::free(error);
    if (reply == nullptr) return {};
    std::optional<TrayIconColor> result;
    // Only the foreground is used: a tray that states just those three values is taken at its word too.
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && reply->value_len >= 3) {
        std::uint32_t rgb[3];
        std::memcpy(rgb, xcb_get_property_value(reply), sizeof rgb);
        // Sixteen bits a channel, as X colours are; the top byte is the eight-bit value.
        const auto channel = [](std::uint32_t value) { return static_cast<std::uint8_t>((value & 0xffff) >> 8); };
        result = TrayIconColor{channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
    }
    std::free(reply);
    return result;
}

}  // namespace clicktrove::platform
