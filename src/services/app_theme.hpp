#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// The colour scheme of the windows. The raw value is the picker's label and the text stored in the settings
// record and sent with "ThemeChanged", so it must never change.
enum class AppTheme {
    system,  // follow the desktop's light or dark appearance
    light,
    dark,
};

inline constexpr EnumTexts<AppTheme, 3> kAppThemeRawValues{{{
    {AppTheme::system, "System"},
    {AppTheme::light, "Light"},
    {AppTheme::dark, "Dark"},
}}};
static_assert(kAppThemeRawValues.isInDeclarationOrder());

inline constexpr std::array<AppTheme, 3> kAllAppThemes = kAppThemeRawValues.values();

constexpr std::string_view rawValue(AppTheme theme) {
    return kAppThemeRawValues.text(theme);
}

// Exact, case-sensitive match; nothing for any other text.
constexpr std::optional<AppTheme> appThemeFromRawValue(std::string_view text) {
    return kAppThemeRawValues.fromText(text);
}

}  // namespace clicktrove
