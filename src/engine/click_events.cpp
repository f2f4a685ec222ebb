/*
 * Builds the short, fixed-size lists of mouse events that each click type posts. of() turns a type
 * into its down/up, move or wheel events, release() gives the button-up for a hold, and
 * releaseAll() gives an up for every button. heldButton() maps a hold type to its button, and both
 * of() and release() rely on that mapping.
 */
#include "engine/click_events.hpp"

namespace clicktrove {

using platform::MouseButton;
using platform::MouseEvent;

std::optional<MouseButton> ClickEvents::heldButton(ClickType type) {
    switch (type) {
        case ClickType::holdLeft:
            return MouseButton::left;
        case ClickType::holdRight:
            return MouseButton::right;
        case ClickType::holdMiddle:
            return MouseButton::middle;
        default:
            return std::nullopt;
    }
}

ClickEvents ClickEvents::of(ClickType type, std::optional<platform::GlobalPoint> target) {
    // These lambdas choose once between the event at the target and the event at the pointer, so
    // every case below handles a missing target the same way. The state argument defaults to 1.
    const auto down = [&](MouseButton b, int state = 1) {
        return target ? MouseEvent::down(b, *target, state) : MouseEvent::downAtPointer(b, state);
    };
    const auto up = [&](MouseButton b, int state = 1) {
        return target ? MouseEvent::up(b, *target, state) : MouseEvent::upAtPointer(b, state);
    };
    ClickEvents out;
    switch (type) {
        case ClickType::left:
        case ClickType::right:
        case ClickType::middle: {
            const MouseButton b = type == ClickType::left    ? MouseButton::left
                                  : type == ClickType::right ? MouseButton::right
                                                             : MouseButton::middle;
            out.add(down(b));
            out.add(up(b));
            break;
        }
        // Four events is the most any type adds, and it fills the four-slot buffer exactly.
        case ClickType::doubleClick:
            out.add(down(MouseButton::left, 1));
            out.add(up(MouseButton::left, 1));
            out.add(down(MouseButton::left, 2));
            out.add(up(MouseButton::left, 2));
            break;
        case ClickType::holdLeft:
        case ClickType::holdRight:
        case ClickType::holdMiddle:
            // The dereference holds because heldButton() returns a button for each of the three
            // hold types above.
            out.add(down(*heldButton(type)));
            break;
        case ClickType::scrollUp:
        case ClickType::scrollDown:
            if (target) out.add(MouseEvent::move(*target));
            // For example, scrollUp adds +5 wheel lines and scrollDown adds −5.
            out.add(MouseEvent::scroll(type == ClickType::scrollUp ? kScrollLines : -kScrollLines));
            break;
    }
    return out;
}

ClickEvents ClickEvents::release(ClickType type, std::optional<platform::GlobalPoint> target) {
    ClickEvents out;
    // For a type that is not a hold, nothing is added, so events() comes back empty.
    if (const auto b = heldButton(type)) out.add(target ? MouseEvent::up(*b, *target) : MouseEvent::upAtPointer(*b));
    return out;
}

ClickEvents ClickEvents::releaseAll() {
    ClickEvents out;
    for (const auto b : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        out.add(MouseEvent::upAtPointer(b));
    }
    return out;
}

}  // namespace clicktrove
