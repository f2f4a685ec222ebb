/*
 * Turns the timestamps collected by the press counter into summary figures. pressStats trims a
 * copy of the presses to a window of the given length and computes the count, the rate and gap
 * statistics. escapeAftermath and firstPressAfterKeyMs find a key event in the arrival list and
 * measure what came after it.
 */
#include "support/press_stats.hpp"

#include <algorithm>

namespace bench {

PressStats pressStats(std::vector<Clock::time_point> presses, double seconds) {
    PressStats s;
    if (presses.empty()) return s;
    // The window starts half a typical gap before the first press, so that it holds seconds / interval presses
    // whether the press at its far end comes a little early or a little late.
    Clock::duration halfGap{};
    if (presses.size() >= 2) {
        std::vector<Clock::duration> all;
        for (std::size_t i = 1; i < presses.size(); ++i) all.push_back(presses[i] - presses[i - 1]);
        // The median gap comes from nth_element, and for an even count it takes the upper middle:
        // gaps of 10, 10, 12 and 30 ms give 12 ms, so half of it is 6 ms.
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2), all.end());
        halfGap = all[all.size() / 2] / 2;
    }
    const auto end =
        presses.front() - halfGap + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Relies on presses being in time order: everything from the first press at or past the end is
    // dropped.
    presses.erase(std::find_if(presses.begin(), presses.end(), [&](auto t) { return t >= end; }), presses.end());
    s.presses = presses.size();
    // The rate uses the nominal window length, not the span of the presses that were kept.
    s.rate = static_cast<double>(presses.size()) / seconds;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < presses.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(presses[i] - presses[i - 1]).count());
    }
    // A single press leaves every gap figure at its default.
    if (gaps.empty()) return s;
    double sum = 0;
    for (double g : gaps) sum += g;
    s.meanMs = sum / static_cast<double>(gaps.size());
    std::sort(gaps.begin(), gaps.end());
    // Uses the nearest-rank index floor(q·n), clamped to the last gap: with 50 gaps p99 is index
    // 49, the largest, and with 200 gaps it is index 198.
    auto pct = [&](double q) { return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(q * gaps.size()))]; };
    s.p50Ms = pct(0.50);
    s.p99Ms = pct(0.99);
    s.maxMs = gaps.back();
    return s;
}

EscapeAftermath escapeAftermath(const std::vector<PressCounter::Arrival>& arrivals) {
    EscapeAftermath result;
    const auto key = std::find_if(arrivals.begin(), arrivals.end(),
                                  [](const auto& a) { return a.kind == PressCounter::Arrival::Kind::escape; });
    // Without an escape key in the list, the result stays at its defaults and keySeen stays false.
    if (key == arrivals.end()) return result;
    result.keySeen = true;
    // Counting starts at the escape itself, which is not a press; lastReleaseMs ends as the time
    // from the escape to the last release after it.
    for (auto it = key; it != arrivals.end(); ++it) {
        if (it->kind == PressCounter::Arrival::Kind::press) ++result.presses;
        if (it->kind == PressCounter::Arrival::Kind::release) {
            result.lastReleaseMs = std::chrono::duration<double, std::milli>(it->time - key->time).count();
        }
    }
    return result;
}

std::optional<double> firstPressAfterKeyMs(const std::vector<PressCounter::Arrival>& arrivals, unsigned int keycode) {
    const auto key = std::find_if(arrivals.begin(), arrivals.end(), [&](const auto& a) {
        return a.kind == PressCounter::Arrival::Kind::key && a.keycode == keycode;
    });
    // nullopt when the key never arrived, or below when no press followed it.
    if (key == arrivals.end()) return std::nullopt;
    const auto press =
        std::find_if(key, arrivals.end(), [](const auto& a) { return a.kind == PressCounter::Arrival::Kind::press; });
    if (press == arrivals.end()) return std::nullopt;
    return std::chrono::duration<double, std::milli>(press->time - key->time).count();
}

}  // namespace bench
