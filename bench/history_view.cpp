// What a long history costs the History screen: for each size of history (100, 1,000 and 10,000 records by
// default), in a process of its own, the time to open the screen (build, show, first paint), to scroll it end to
// end a page at a time (each page painted), and to clear it (Clear Log until the empty state is painted and the
// rows are gone), with the process's memory around each step. Offscreen, on the view model of the tests' fakes.
//
//   history_view [--records N]...
#include "ui/screens/history_view.hpp"
#include "engine/history_record.hpp"
#include "services/history_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/proc_sampler.hpp"
#include "support/sizes_in_own_processes.hpp"
#include "ui/design/vaq_ghost_button.hpp"

#include <unistd.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

int runSize(int argc, char** argv, int records) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    clicktrove::testing::ViewModelRig rig;
    auto vm = rig.make();

    // A loaded file is taken as it is, however long: the screen meets the whole list at once.
    std::vector<clicktrove::HistoryRecord> list;
    list.reserve(static_cast<std::size_t>(records));
    const auto now = rig.clock.now();
    for (int i = 0; i < records; ++i) {
        list.emplace_back(now - std::chrono::minutes(i), 100 + i, 12.5 + i % 300,
                          static_cast<clicktrove::ClickType>(i % 3), 50.0 + i % 40);
    }
    vm->historyManager().setHistoryRecords(std::move(list));
    settle();
    const long baseKb = rssKb();

    auto start = std::chrono::steady_clock::now();
    clicktrove::HistoryView view(*vm);
    view.resize(760, 600);
    view.show();
    settle();
    view.repaint();
    const double open = Seconds(std::chrono::steady_clock::now() - start).count();
    const long openKb = rssKb();
    std::printf("%6d records: open %9.1f ms   RSS +%7.1f MB\n", records, open * 1e3, (openKb - baseKb) / 1024.0);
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
    const long scrolledKb = rssKb();
    const auto pages = static_cast<int>(steps.size());
    std::sort(steps.begin(), steps.end());
    std::printf("%6d records: scroll %d pages %9.1f ms (a page: median %.2f ms, worst %.2f ms)   RSS +%7.1f MB\n",
                records, pages, scrolled * 1e3, steps[steps.size() / 2] * 1e3, steps.back() * 1e3,
                (scrolledKb - baseKb) / 1024.0);
    std::fflush(stdout);

    start = std::chrono::steady_clock::now();
    view.clearButton()->click();
    settle();
    view.repaint();
    const double cleared = Seconds(std::chrono::steady_clock::now() - start).count();
    std::printf("%6d records: clear %9.1f ms   RSS +%7.1f MB   peak RSS %7.1f MB (%.1f MB before the screen)\n",
                records, cleared * 1e3, (rssKb() - baseKb) / 1024.0, peakRssKb() / 1024.0, baseKb / 1024.0);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runSizesInOwnProcesses(argc, argv, "history_view", "records",
                                         [&](int size) { return runSize(argc, argv, size); });
}
