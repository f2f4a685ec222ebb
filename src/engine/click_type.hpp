#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// The kind of input one tick of a run produces. The display text is also the value written to JSON, the history
// CSV and the analytics parameter, so it must never change.
enum class ClickType {
    left,
    right,
    middle,
    doubleClick,  // two left down/up pairs with click states 1 and 2; counts as two clicks
    holdLeft,
    holdRight,
    holdMiddle,
    scrollUp,
    scrollDown,
};

// Every case in declaration order (the order the click-type picker shows).
inline constexpr EnumTexts<ClickType, 9> kClickTypeTexts{{{
    {ClickType::left, "Left Click"},
    {ClickType::right, "Right Click"},
    {ClickType::middle, "Middle Click"},
    {ClickType::doubleClick, "Double Click"},
    {ClickType::holdLeft, "Hold Left Button"},
    {ClickType::holdRight, "Hold Right Button"},
    {ClickType::holdMiddle, "Hold Middle Button"},
    {ClickType::scrollUp, "Scroll Up"},
    {ClickType::scrollDown, "Scroll Down"},
}}};
static_assert(kClickTypeTexts.isInDeclarationOrder());

inline constexpr std::array<ClickType, 9> kAllClickTypes = kClickTypeTexts.values();

constexpr std::string_view displayText(ClickType type) {
    return kClickTypeTexts.text(type);
}

// Exact, case-sensitive match against the display texts; nothing for any other text.
constexpr std::optional<ClickType> clickTypeFromText(std::string_view text) {
    return kClickTypeTexts.fromText(text);
}

}  // namespace clicktrove
