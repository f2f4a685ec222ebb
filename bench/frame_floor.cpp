// The least a live figure costs a Qt window on this machine: a plain window on the bench's own Xvfb holding one
// small opaque widget that paints a number, given a new number at a steady pace, either by a timer of the GUI
// thread or by posts from a second thread (as a run's reports reach the Dashboard). No styling, no layout work,
// no shaping beyond one short number. What the process uses at each pace is what any figure that changes that
// often costs a Qt raster window here before any drawing of its own: the wake-up, the event loop, the backing
// store's sync with the X server and the flush. Set it beside the program's own CPU at the same pace.
//
//   frame_floor [--seconds S] [--rate N]...   (rates default to 1, 10 and 20 frames a second)

#include "support/child.hpp"
#include "support/cpu_clock.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class Figure final : public QWidget {
public:
    explicit Figure(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(120, 28);
    }
    void advance() {
        ++value_;
        update();
    }
    long long paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints_;
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.drawText(rect(), Qt::AlignCenter, QString::number(value_));
    }

private:
    long long value_ = 0;
    long long paints_ = 0;
};

void runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Source { timer, otherThread };

struct Result {
    double cpuPercent;
    double framesPerSecond;
};

Result measure(Figure& figure, int rate, Source source, double seconds) {
    const auto period = std::chrono::microseconds(1'000'000 / std::max(rate, 1));
    QTimer timer;
    std::jthread poster;
    if (rate > 0 && source == Source::timer) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(period));
        QObject::connect(&timer, &QTimer::timeout, &figure, &Figure::advance);
        timer.start();
    } else if (rate > 0) {
        poster = std::jthread([&figure, period](std::stop_token stop) {
            auto next = std::chrono::steady_clock::now();
            while (!stop.stop_requested()) {
                next += period;
                std::this_thread::sleep_until(next);
                QMetaObject::invokeMethod(
                    &figure, [&figure] { figure.advance(); }, Qt::QueuedConnection);
            }
        });
    }
    runFor(std::chrono::seconds(1));
    const long long paintsBefore = figure.paints();
    const double cpuBefore = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    runFor(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    const double cpu = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    const long long paints = figure.paints() - paintsBefore;
    if (poster.joinable()) {
        poster.request_stop();
        poster.join();
    }
    QCoreApplication::sendPostedEvents();
    return {100.0 * cpu / seconds, static_cast<double>(paints) / seconds};
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 8;
    std::vector<int> rates;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
            rates.push_back(std::clamp(std::atoi(argv[++i]), 0, 1000));
        } else {
            std::fprintf(stderr, "usage: frame_floor [--seconds S] [--rate N]...\n");
            return 2;
        }
    }
    if (rates.empty()) rates = {1, 10, 20};

    bench::PrivateXvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "frame_floor: could not start Xvfb\n");
        return 1;
    }
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 400);
    auto* figure = new Figure(&window);
    figure->move(40, 40);
    window.show();
    runFor(std::chrono::seconds(1));

    std::printf(
        "one opaque %dx%d figure in a %dx%d window, %.0f s per case; CPU is the whole process, as a share of one "
        "core\n",
        figure->width(), figure->height(), window.width(), window.height(), seconds);
    std::printf("%8s  %-13s %9s %9s %14s\n", "rate", "new text by", "frames/s", "CPU", "CPU per frame");
    const Result idle = measure(*figure, 0, Source::timer, seconds);
    std::printf("%8s  %-13s %9.1f %8.3f%% %14s\n", "idle", "-", idle.framesPerSecond, idle.cpuPercent, "-");
    for (const int rate : rates) {
        for (const Source source : {Source::timer, Source::otherThread}) {
            const Result r = measure(*figure, rate, source, seconds);
            const double perFrameUs =
                r.framesPerSecond > 0 ? (r.cpuPercent - idle.cpuPercent) * 1e4 / r.framesPerSecond : 0;
            std::printf("%6d/s  %-13s %9.1f %8.3f%% %11.0f us\n", rate,
                        source == Source::timer ? "GUI timer" : "other thread", r.framesPerSecond, r.cpuPercent,
                        perFrameUs);
        }
    }
    return 0;
}
