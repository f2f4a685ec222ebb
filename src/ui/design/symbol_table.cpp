#include "ui/design/symbol_table.hpp"

#include <algorithm>
#include <iterator>

namespace clicktrove {

namespace {

// A row of the table as UTF-8 literals: symbol, freedesktop icon and glyph.
struct SymbolRow {
    const char* symbol;
    const char* themeIcon;
    const char* glyph;
};

// Symbol, freedesktop icon, and a glyph that DejaVu Sans has. Each icon is chosen for what the symbol means where
// the screens use it, as Adwaita (the fallback theme, which has every one of them) draws it: a bookmark for the
// saved presets, the record dot for the Recorder, a bar at the screen's edge for the taskbar entry, a no-entry
// sign for the missing input access, the drag grip for Drag & Drop, a speedometer for the click rate. Every
// symbol a screen of the program names is here; a symbol without a fitting icon has an empty icon name and is
// always drawn as its glyph.
constexpr SymbolRow kStandardSymbols[] = {
    // run control
    {"play.fill", "media-playback-start-symbolic", "\u25B6"},
    {"pause.fill", "media-playback-pause-symbolic", "\u275A\u275A"},
    {"stop.fill", "media-playback-stop-symbolic", "\u25A0"},
    {"record.circle", "media-record-symbolic", "\u25C9"},
    {"bolt.fill", "power-profile-performance-symbolic", "\u26A1"},
    {"timer", "preferences-system-time-symbolic", "\u25F4"},
    {"target", "find-location-symbolic", "\u25CE"},
    {"infinity", "", "\u221E"},
    {"hand.raised.fill", "action-unavailable-symbolic", "\u261D"},
    {"hand.draw.fill", "list-drag-handle-symbolic", "\u261B"},
    // pointer and targets
    {"cursorarrow", "input-mouse-symbolic", "\u2196"},
    {"cursorarrow.click.2", "input-mouse-symbolic", "\u2196"},
    {"cursorarrow.click.badge.clock", "input-mouse-symbolic", "\u2196"},
    {"location.circle.fill", "find-location-symbolic", "\u25CE"},
    {"mappin.circle.fill", "mark-location-symbolic", "\u25C9"},
    {"largecircle.fill.circle", "radio-checked-symbolic", "\u25C9"},
    {"circle", "radio-symbolic", "\u25CB"},
    // time
    {"clock.fill", "preferences-system-time-symbolic", "\u25F7"},
    {"clock.arrow.circlepath", "document-open-recent-symbolic", "\u27F2"},
    {"clock.badge.exclamationmark", "alarm-symbolic", "\u25F7"},
    {"calendar.badge.clock", "x-office-calendar-symbolic", "\u25A6"},
    // sections and tabs
    {"tray.2", "user-bookmarks-symbolic", "\u25A4"},
    {"tray.2.fill", "user-bookmarks-symbolic", "\u25A4"},
    {"waveform", "media-record-symbolic", "\u25C9"},
    {"gearshape.fill", "emblem-system-symbolic", "\u2699"},
    {"gearshape.2.fill", "emblem-system-symbolic", "\u2699"},
    {"person.fill", "avatar-default-symbolic", "\u263A"},
    {"person.crop.circle.fill", "avatar-default-symbolic", "\u263A"},
    {"slider.horizontal.3", "preferences-system-symbolic", "\u2261"},
    {"slider.horizontal.2.square", "preferences-system-symbolic", "\u2261"},
    {"paintpalette.fill", "applications-graphics-symbolic", "\u25D0"},
    {"speaker.fill", "audio-volume-low-symbolic", "\u266A"},
    {"speaker.wave.2.fill", "audio-volume-high-symbolic", "\u266A"},
    {"lock.shield.fill", "changes-prevent-symbolic", "\u25A3"},
    {"checkmark.shield.fill", "security-high-symbolic", "\u2714"},
    {"exclamationmark.shield.fill", "dialog-warning-symbolic", "\u26A0"},
    {"power", "system-shutdown-symbolic", "\u263C"},
    {"dock.rectangle", "focus-top-bar-symbolic", "\u25AD"},
    {"arrow.down.right.and.arrow.up.left", "view-restore-symbolic", "\u2922"},
    {"arrow.counterclockwise", "edit-undo-symbolic", "\u21BA"},
    {"arrow.clockwise", "view-refresh-symbolic", "\u21BB"},
    {"rectangle.badge.plus", "window-new-symbolic", "\u229E"},
    {"rectangle.badge.minus", "window-minimize-symbolic", "\u229F"},
    {"play.rectangle.on.hotspot", "media-playlist-repeat-symbolic", "\u25B6"},
    // actions
    {"info.circle", "help-about-symbolic", "\u2139"},
    {"xmark", "window-close-symbolic", "\u2715"},
    {"checkmark", "object-select-symbolic", "\u2713"},
    {"checkmark.circle.fill", "emblem-default-symbolic", "\u2714"},
    {"xmark.octagon.fill", "dialog-error-symbolic", "\u2716"},
    {"plus", "list-add-symbolic", "+"},
    {"plus.circle", "list-add-symbolic", "\u2295"},
    {"plus.square.on.square", "edit-copy-symbolic", "\u2750"},
    {"pencil", "document-edit-symbolic", "\u270E"},
    {"trash", "user-trash-symbolic", "\u232B"},
    {"star", "non-starred-symbolic", "\u2606"},
    {"star.fill", "starred-symbolic", "\u2605"},
    {"square.and.arrow.up", "send-to-symbolic", "\u21E7"},
    {"square.and.arrow.down", "document-save-symbolic", "\u21E9"},
    {"arrow.up.doc", "document-send-symbolic", "\u2B06"},
    {"arrow.down.doc", "document-open-symbolic", "\u2B07"},
    {"arrow.down.circle", "folder-download-symbolic", "\u21E9"},
    {"arrow.up.right", "go-jump-symbolic", "\u2197"},
    {"arrow.up.right.square", "go-jump-symbolic", "\u2197"},
    {"chevron.left.forwardslash.chevron.right", "utilities-terminal-symbolic", "</>"},
    {"globe", "web-browser-symbolic", "\u25CD"},
};

}  // namespace

SymbolTable SymbolTable::standard() {
    SymbolTable table;
    table.entries_.reserve(std::size(kStandardSymbols));
    for (const SymbolRow& row : kStandardSymbols) {
        table.entries_.push_back(
            {QString::fromUtf8(row.symbol), QString::fromUtf8(row.themeIcon), QString::fromUtf8(row.glyph)});
    }
    return table;
}

const SymbolIcon* SymbolTable::find(const QString& symbol) const {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const SymbolIcon& e) { return e.symbol == symbol; });
    return it == entries_.end() ? nullptr : &*it;
}

void SymbolTable::registerSymbol(const SymbolIcon& entry) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const SymbolIcon& e) { return e.symbol == entry.symbol; });
    if (it != entries_.end()) {
        *it = entry;
    } else {
        entries_.push_back(entry);
    }
}

}  // namespace clicktrove
