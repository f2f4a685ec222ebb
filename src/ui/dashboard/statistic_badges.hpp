#pragma once

#include <QWidget>
#include <array>

namespace clicktrove {

class AutoClickerViewModel;
class OnScreenWatch;
class VaqStatBadge;

// The four tiles under the run bar, two per row: elapsed time, total clicks, speed, and the clicks remaining
// (or the unlimited mode) of the run on show, or of the configuration being edited when none is. Off screen
// (the window hidden to the tray, minimised or unmapped) the tiles let the reports pass and catch up when seen again.
class StatisticBadges final : public QWidget {
    Q_OBJECT
public:
    explicit StatisticBadges(AutoClickerViewModel& viewModel, QWidget* parent = nullptr);

    // In grid order: row by row.
    const std::array<VaqStatBadge*, 4>& badges() const { return badges_; }

private:
    // One tile each: a progress report refreshes all four, a change of the maximum or of the run the fourth.
    void refreshElapsed();
    void refreshTotal();
    void refreshSpeed();
    void refreshFourth();
    // Runs refresh now when the tiles are on screen; otherwise they are stale until they are back.
    template <class Refresh>
    void whenOnScreen(Refresh refresh);
    void refreshAll();

    AutoClickerViewModel& viewModel_;
    OnScreenWatch* onScreen_ = nullptr;
    bool stale_ = false;
    std::array<VaqStatBadge*, 4> badges_{};
};

}  // namespace clicktrove
