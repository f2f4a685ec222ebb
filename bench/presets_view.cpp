// What a long preset list costs the Presets screen: for each size of list (100, 1,000 and 10,000 presets by
// default), in a process of its own, the time to open the screen (build, show, first paint), to scroll it end to
// end a page at a time (each page painted), to delete one preset, to star one, to rename one and to add one (each
// from the click to the list painted again), and to clear the list (until the empty state is painted and the rows
// are gone), with the process's memory around each step; and, for comparison, what one change costs the presets
// file alone. Offscreen, on the view model of the tests' fakes.
//
//   presets_view [--presets N]...
#include "ui/screens/presets_view.hpp"
#include "engine/click_preset.hpp"
#include "services/profile_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/proc_sampler.hpp"
#include "support/sizes_in_own_processes.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/preset_row.hpp"
#include "ui/screens/rename_preset_dialog.hpp"

#include <unistd.h>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Seconds = std::chrono::duration<double>;

long rssKb() {
    return bench::sampleProcess(::getpid()).rssKb;
}

long peakRssKb() {
    return bench::sampleProcess(::getpid()).peakRssKb;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAction* menuEntry(clicktrove::PresetRow* row, const QString& text) {
    for (QAction* action : row->menuActions()) {
        if (action->text() == text) return action;
    }
    std::fprintf(stderr, "no menu entry %s\n", qPrintable(text));
    std::exit(1);
}

int runSize(int argc, char** argv, int presets) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    clicktrove::testing::ViewModelRig rig;
    auto vm = rig.make();
    clicktrove::ProfileManager& profiles = vm->profileManager();

    // A loaded file is taken as it is, however long: the screen meets the whole list at once.
    std::vector<clicktrove::ClickPreset> list;
    list.reserve(static_cast<std::size_t>(presets));
    for (int i = 0; i < presets; ++i) {
        clicktrove::ClickConfig config;
        config.intervalMilliseconds = 10 + i % 990;
        config.clickType = static_cast<clicktrove::ClickType>(i % 3);
        list.emplace_back("Preset " + std::to_string(i), config, i % 10 == 0, rig.clock.now());
    }
    profiles.setPresets(std::move(list));
    settle();
    // What a change costs the presets file alone (read, merged, written back), with no screen to redraw.
    if (presets > 0) {
        const auto begin = std::chrono::steady_clock::now();
        profiles.toggleFavorite(profiles.presets().front().id);
        profiles.toggleFavorite(profiles.presets().front().id);
        std::printf("%6d presets: a change of the file alone %9.1f ms\n", presets,
                    Seconds(std::chrono::steady_clock::now() - begin).count() / 2 * 1e3);
        std::fflush(stdout);
    }
    const long baseKb = rssKb();

    auto start = std::chrono::steady_clock::now();
    clicktrove::PresetsView view(*vm, rig.storage);
    view.resize(760, 600);
    view.show();
    settle();
    view.repaint();
    const double open = Seconds(std::chrono::steady_clock::now() - start).count();
    std::printf("%6d presets: open %9.1f ms   RSS +%7.1f MB\n", presets, open * 1e3, (rssKb() - baseKb) / 1024.0);
    std::fflush(stdout);

    auto* scroll = view.findChild<QAbstractScrollArea*>();
    QScrollBar* bar = scroll->verticalScrollBar();
    const int page = std::max(1, scroll->viewport()->height());
    std::vector<double> steps;
    start = std::chrono::steady_clock::now();
    for (int value = 0;; value = std::min(bar->maximum(), value + page)) {
        const auto step = std::chrono::steady_clock::now();
        bar->setValue(value);
        settle();
        scroll->viewport()->repaint();
        steps.push_back(Seconds(std::chrono::steady_clock::now() - step).count());
        if (value >= bar->maximum()) break;
    }
    const double scrolled = Seconds(std::chrono::steady_clock::now() - start).count();
    const auto pages = static_cast<int>(steps.size());
    std::sort(steps.begin(), steps.end());
    std::printf("%6d presets: scroll %d pages %9.1f ms (a page: median %.2f ms, worst %.2f ms)   RSS +%7.1f MB\n",
                presets, pages, scrolled * 1e3, steps[steps.size() / 2] * 1e3, steps.back() * 1e3,
                (rssKb() - baseKb) / 1024.0);
    std::fflush(stdout);
    bar->setValue(0);
    settle();

    // Each change from the user's click on a row in view to the list painted again.
    const auto timed = [&](const char* what, const std::function<void()>& act) {
        const auto begin = std::chrono::steady_clock::now();
        act();
        settle();
        view.repaint();
        const double took = Seconds(std::chrono::steady_clock::now() - begin).count();
        std::printf("%6d presets: %-10s %9.1f ms   RSS +%7.1f MB\n", presets, what, took * 1e3,
                    (rssKb() - baseKb) / 1024.0);
        std::fflush(stdout);
    };
    const auto shownRow = [&](int index) { return view.rows().at(std::min<int>(index, view.rows().size() - 1)); };
    timed("delete", [&] { menuEntry(shownRow(1), QStringLiteral("Delete"))->trigger(); });
    timed("favourite", [&] { shownRow(2)->favoriteButton()->click(); });
    timed("rename", [&] {
        menuEntry(shownRow(1), QStringLiteral("Rename"))->trigger();
        view.renameDialog()->nameField()->setText(QStringLiteral("Renamed"));
        view.renameDialog()->saveButton()->click();
    });
    timed("add", [&] {
        view.newPresetField()->setText(QStringLiteral("Added"));
        view.addCurrentButton()->click();
    });
    timed("clear", [&] { profiles.setPresets({}); });
    std::printf("%6d presets: peak RSS %7.1f MB (%.1f MB before the screen)\n", presets, peakRssKb() / 1024.0,
                baseKb / 1024.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runSizesInOwnProcesses(argc, argv, "presets_view", "presets",
                                         [&](int size) { return runSize(argc, argv, size); });
}
