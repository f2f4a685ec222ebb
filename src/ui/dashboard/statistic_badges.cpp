/*
 * Shows the view model's run statistics in four tiles and keeps them current only while they can
 * be seen. statisticsChanged refreshes all four tiles, while configChanged and runPhaseChanged
 * refresh only the fourth. Each refresh goes through whenOnScreen, which marks the tiles stale
 * instead when they are off screen. The OnScreenWatch then runs refreshAll once they are seen
 * again.
 */
#include "ui/dashboard/statistic_badges.hpp"

#include "session/auto_clicker_view_model.hpp"
#include "ui/dashboard/dashboard_texts.hpp"
#include "ui/design/on_screen_watch.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/vaq_stat_badge.hpp"

#include <QGridLayout>

namespace clicktrove {

namespace {

// Written with no digit grouping: 12345 shows as "12345".
QString plainInteger(std::int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

}  // namespace

StatisticBadges::StatisticBadges(AutoClickerViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName("StatisticBadges");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // The badges_ index fixes the role: 0 elapsed, 1 total, 2 speed, 3 the remaining clicks or the
    // mode.
    badges_[0] = new VaqStatBadge(tr("Elapsed Time"), QString(), ThemeColors::cyan(), QStringLiteral("timer"), this);
    badges_[1] = new VaqStatBadge(tr("Total Clicks"), QString(), ThemeColors::purple(),
                                  QStringLiteral("cursorarrow.click.2"), this);
    badges_[2] = new VaqStatBadge(tr("Speed"), QString(), ThemeColors::green(), QStringLiteral("bolt.fill"), this);
    badges_[3] = new VaqStatBadge(tr("Remaining"), QString(), ThemeColors::amber(), QStringLiteral("target"), this);
    for (int i = 0; i < 4; ++i) {
        // The small minimum lets the two columns shrink below the width of a tile's text.
        badges_[i]->setMinimumWidth(10);
        // Index 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1, the bottom right.
        grid->addWidget(badges_[i], i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    onScreen_ = new OnScreenWatch(this);
    // Catches up only when a refresh was skipped while the tiles were off screen.
    connect(onScreen_, &OnScreenWatch::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen && stale_) refreshAll();
    });
    connect(&viewModel_, &AutoClickerViewModel::statisticsChanged, this,
            [this] { whenOnScreen([this] { refreshAll(); }); });
    // Both a new maximum and a phase change can switch the fourth tile between remaining and mode.
    for (const auto signal : {&AutoClickerViewModel::configChanged, &AutoClickerViewModel::runPhaseChanged}) {
        connect(&viewModel_, signal, this, [this] { whenOnScreen([this] { refreshFourth(); }); });
    }
    // Fills every tile at once, whether or not the tiles are on screen yet.
    refreshAll();
}

template <class Refresh>
void StatisticBadges::whenOnScreen(Refresh refresh) {
    // Not yet shown counts as off screen too: the first show brings the figures up to date before it paints.
    if (!onScreen_->isOnScreen()) {
        stale_ = true;
        return;
    }
    refresh();
}

void StatisticBadges::refreshAll() {
    // Cleared first, because refreshAll brings every tile up to date whichever path called it.
    stale_ = false;
    refreshElapsed();
    refreshTotal();
    refreshSpeed();
    refreshFourth();
}

void StatisticBadges::refreshElapsed() {
    badges_[0]->setValue(elapsedText(viewModel_.elapsedTime()));
}

void StatisticBadges::refreshTotal() {
    badges_[1]->setValue(plainInteger(viewModel_.totalClicks()));
}

void StatisticBadges::refreshSpeed() {
    // A speed of 12 shows as "12 CPS".
    badges_[2]->setValue(plainInteger(viewModel_.cps()) + QStringLiteral(" CPS"));
}

void StatisticBadges::refreshFourth() {
    // The fourth tile describes the run whose figures it shows: a maximum set during an unlimited run is for
    // the next run, and must not read "Remaining 0" while the clicking goes on.
    if (viewModel_.statisticsMaxClicks() >= 1) {
        badges_[3]->setLabel(tr("Remaining"));
        badges_[3]->setValue(plainInteger(viewModel_.remainingClicks()));
        badges_[3]->setValueColor(ThemeColors::amber());
        badges_[3]->setIcon(QStringLiteral("target"));
    } else {
        badges_[3]->setLabel(tr("Mode"));
        badges_[3]->setValue(QStringLiteral("∞ Infinite"));
        badges_[3]->setValueColor(ThemeColors::vaqTextSecondary());
        badges_[3]->setIcon(QStringLiteral("infinity"));
    }
}

}  // namespace clicktrove
