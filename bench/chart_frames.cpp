// What one second's frame of the live chart costs the GUI thread: the chart in a card in a window, as the
// Dashboard holds it, handed a new set of samples per frame (a run's, then the fall back to zero after it). Reports
// the GUI thread's CPU per frame, the paint events per frame by widget class, and the CPU of Qt's pool threads,
// which the raster engine wakes for tall blends.
//
//   chart_frames [--frames N]
#include "support/cpu_clock.hpp"
#include "ui/design/glass_card.hpp"
#include "ui/screens/cps_chart_plot.hpp"
#include "ui/screens/live_cps_chart_view.hpp"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

class PaintTally final : public QObject {
public:
    std::map<std::string, long> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++counts[watched->metaObject()->className()];
        return false;
    }
};

int pooledThreads() {
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)")) ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: chart_frames [--frames N]\n");
            return 2;
        }
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* card = new clicktrove::GlassCard(std::nullopt, 16, &window);
    auto* chart = new clicktrove::LiveCPSChartView;
    card->setContent(chart);
    column->addWidget(card);
    column->addStretch(1);
    chart->setAccentColor(QColor(0, 122, 255));
    chart->setCurrentCps(0);
    window.resize(420, 300);
    window.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    PaintTally tally;
    app.installEventFilter(&tally);
    // A run's samples, then every second one more zero at the trailing edge.
    std::vector<double> samples(30);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 8 + static_cast<double>(i % 5);
    const int poolBefore = pooledThreads();
    const double threadStart = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int frame = 0; frame < frames; ++frame) {
        samples.erase(samples.begin());
        samples.push_back(frame % 60 < 30 ? 10.0 + frame % 7 : 0.0);
        chart->setHistory(samples);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const double thread = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const double process = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;

    std::printf("chart_frames: %d frames, plot %dx%d\n", frames, chart->plot()->width(), chart->plot()->height());
    std::printf("GUI thread CPU per frame: %.1f us; other threads: %.1f us per frame; pool threads started: %d\n",
                thread / frames * 1e6, (process - thread) / frames * 1e6, pooledThreads() - poolBefore);
    std::printf("paint events per frame:");
    for (const auto& [name, count] : tally.counts) {
        std::printf(" %s %.2f", name.c_str(), static_cast<double>(count) / frames);
    }
    std::printf("\n");
    return 0;
}
