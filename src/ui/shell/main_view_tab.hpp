#pragma once

#include "engine/enum_texts.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace clicktrove {

// The sidebar's tabs, in the order of its rows. The raw value is also the row's title.
enum class MainViewTab { dashboard, presets, recorder, history, settings, about };

inline constexpr EnumTexts<MainViewTab, 6> kMainViewTabRawValues{{{
    {MainViewTab::dashboard, "Dashboard"},
    {MainViewTab::presets, "Presets"},
    {MainViewTab::recorder, "Recorder"},
    {MainViewTab::history, "History"},
    {MainViewTab::settings, "Settings"},
    {MainViewTab::about, "About"},
}}};
static_assert(kMainViewTabRawValues.isInDeclarationOrder());

inline constexpr std::array<MainViewTab, 6> kAllMainViewTabs = kMainViewTabRawValues.values();

constexpr std::string_view rawValue(MainViewTab tab) {
    return kMainViewTabRawValues.text(tab);
}

constexpr std::string_view title(MainViewTab tab) {
    return rawValue(tab);
}

// The symbol name of the row's icon (see the symbol icon table for what it is drawn with).
constexpr std::string_view icon(MainViewTab tab) {
    constexpr EnumTexts<MainViewTab, 6> kMainViewTabIcons{{{
        {MainViewTab::dashboard, "cursorarrow.click.badge.clock"},
        {MainViewTab::presets, "tray.2.fill"},
        {MainViewTab::recorder, "waveform"},
        {MainViewTab::history, "clock.arrow.circlepath"},
        {MainViewTab::settings, "gearshape.2.fill"},
        {MainViewTab::about, "person.crop.circle.fill"},
    }}};
    static_assert(kMainViewTabIcons.isInDeclarationOrder());
    return kMainViewTabIcons.text(tab);
}

// Part of the catalogue; no screen shows it.
constexpr std::string_view subtitle(MainViewTab tab) {
    constexpr EnumTexts<MainViewTab, 6> kMainViewTabSubtitles{{{
        {MainViewTab::dashboard, "Control & Config"},
        {MainViewTab::presets, "Saved Profiles"},
        {MainViewTab::recorder, "Macro Recorder"},
        {MainViewTab::history, "Session Logs"},
        {MainViewTab::settings, "Preferences"},
        {MainViewTab::about, "Developer Info"},
    }}};
    static_assert(kMainViewTabSubtitles.isInDeclarationOrder());
    return kMainViewTabSubtitles.text(tab);
}

// Exact, case-sensitive match against the six raw values; nothing for any other text.
constexpr std::optional<MainViewTab> mainViewTabFromRawValue(std::string_view text) {
    return kMainViewTabRawValues.fromText(text);
}

}  // namespace clicktrove
