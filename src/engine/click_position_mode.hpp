#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// Where the clicks of a run go.
enum class ClickPositionMode {
    current,  // at the cursor's position at each tick
    fixed,    // at the points of ClickConfig::fixedCoordinates
};

inline constexpr EnumTexts<ClickPositionMode, 2> kClickPositionModeTexts{{{
    {ClickPositionMode::current, "Current Mouse Position"},
    {ClickPositionMode::fixed, "Fixed Position"},
}}};
static_assert(kClickPositionModeTexts.isInDeclarationOrder());

inline constexpr std::array<ClickPositionMode, 2> kAllClickPositionModes = kClickPositionModeTexts.values();

constexpr std::string_view displayText(ClickPositionMode mode) {
    return kClickPositionModeTexts.text(mode);
}

// Exact, case-sensitive match against the display texts; nothing for any other text.
constexpr std::optional<ClickPositionMode> clickPositionModeFromText(std::string_view text) {
    return kClickPositionModeTexts.fromText(text);
}

}  // namespace clicktrove
