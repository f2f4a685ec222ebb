#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// The accent colour of controls, charts and highlights, in the order the Settings swatches show them. The raw
// value is the label, the text stored in the settings record and the one sent with "AccentColorChanged".
enum class AccentThemeColor { blue, red, green, purple, orange, pink, yellow, cyan, mint, indigo };

inline constexpr EnumTexts<AccentThemeColor, 10> kAccentThemeColorRawValues{{{
    {AccentThemeColor::blue, "Blue"},
    {AccentThemeColor::red, "Red"},
    {AccentThemeColor::green, "Green"},
    {AccentThemeColor::purple, "Purple"},
    {AccentThemeColor::orange, "Orange"},
    {AccentThemeColor::pink, "Pink"},
    {AccentThemeColor::yellow, "Yellow"},
    {AccentThemeColor::cyan, "Cyan"},
    {AccentThemeColor::mint, "Mint"},
    {AccentThemeColor::indigo, "Indigo"},
}}};
static_assert(kAccentThemeColorRawValues.isInDeclarationOrder());

inline constexpr std::array<AccentThemeColor, 10> kAllAccentThemeColors = kAccentThemeColorRawValues.values();

constexpr std::string_view rawValue(AccentThemeColor color) {
    return kAccentThemeColorRawValues.text(color);
}

// Exact, case-sensitive match; nothing for any other text.
constexpr std::optional<AccentThemeColor> accentThemeColorFromRawValue(std::string_view text) {
    return kAccentThemeColorRawValues.fromText(text);
}

}  // namespace clicktrove
