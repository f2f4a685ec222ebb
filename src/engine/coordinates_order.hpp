#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// How the fixed points of a run are visited.
enum class CoordinatesOrder {
    sequential,  // in list order, the first again after the last
    random,      // a uniformly drawn point at each tick
};

inline constexpr EnumTexts<CoordinatesOrder, 2> kCoordinatesOrderTexts{{{
    {CoordinatesOrder::sequential, "Sequential Order"},
    {CoordinatesOrder::random, "Random Order"},
}}};
static_assert(kCoordinatesOrderTexts.isInDeclarationOrder());

inline constexpr std::array<CoordinatesOrder, 2> kAllCoordinatesOrders = kCoordinatesOrderTexts.values();

constexpr std::string_view displayText(CoordinatesOrder order) {
    return kCoordinatesOrderTexts.text(order);
}

// Exact, case-sensitive match against the display texts; nothing for any other text.
constexpr std::optional<CoordinatesOrder> coordinatesOrderFromText(std::string_view text) {
    return kCoordinatesOrderTexts.fromText(text);
}

}  // namespace clicktrove
