#include "engine/macro_player.hpp"

#include "engine/click_events.hpp"
#include "engine/tick_grid.hpp"

#include <algorithm>

namespace clicktrove {

std::chrono::nanoseconds MacroPlayer::delayOf(double seconds) {
    // `!(seconds > 0)` also catches NaN, which no comparison would.
    if (!(seconds > 0)) return std::chrono::nanoseconds(0);
    const double capped = std::min(seconds, kMaxDelaySeconds);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(capped * 1e9));
}

// A double click or a hold in a macro comes from a file, never from a recording: it plays nothing.
bool MacroPlayer::postsEvents(ClickType type) {
    return type != ClickType::doubleClick && !ClickEvents::heldButton(type);
}

MacroPlayer::MacroPlayer(const std::vector<ClickRecord>& records, Options options, Deadline start)
    : options_(std::move(options)) {
    if (records.empty()) return;
    // The tail follows the last record of the list, in seconds as the file has them: a negative last delay ends
    // the playback at once, after the records due at once.
    tail_ = TickGrid::after(start, delayOf(records.back().delaySinceStart + kTailSeconds));
    steps_.reserve(records.size());
    for (const ClickRecord& r : records) {
        const Deadline due = TickGrid::after(start, delayOf(r.delaySinceStart));
        // Due after the tail: it would never play.
        if (due > tail_) continue;
        steps_.push_back({due, r.clickType, {r.point.x, r.point.y}});
    }
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.due < b.due; });
}

}  // namespace clicktrove
