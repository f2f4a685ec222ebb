#pragma once

#include "engine/click_type.hpp"
#include "platform/mouse_input.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace clicktrove {

// The input events of one click of a type, in posting order: the one table that a run's ticks and a macro's
// steps both post from. A small fixed buffer, so that a 1 ms run allocates nothing per click.
//
//   left, right, middle   button down, button up
//   double click          left down and up with click state 1, then left down and up with click state 2
//   holds                 the button down; release() gives its button up
//   scrolls               a move to the target, then kScrollLines wheel lines (up positive)
//
// Without a target the events happen where the pointer is: button events at the pointer, a scroll with no move
// first (there is nowhere to move to).
class ClickEvents {
public:
    static constexpr int kScrollLines = 5;

    static ClickEvents of(ClickType type, std::optional<platform::GlobalPoint> target);
    // The release of the button a hold type keeps down, at target (none: where the pointer is); nothing for
    // every other type.
    static ClickEvents release(ClickType type, std::optional<platform::GlobalPoint> target);
    // Every button up where the pointer is, with no reading first: the emergency stop costs no round trip.
    static ClickEvents releaseAll();
    // The button a hold type keeps down; none for every other type.
    static std::optional<platform::MouseButton> heldButton(ClickType type);

    std::span<const platform::MouseEvent> events() const { return {events_.data(), count_}; }

private:
    void add(const platform::MouseEvent& event) { events_[count_++] = event; }

    std::array<platform::MouseEvent, 4> events_{};
    std::size_t count_ = 0;
};

}  // namespace clicktrove
