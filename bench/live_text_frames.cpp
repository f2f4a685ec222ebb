// What a new text of a live figure costs the GUI thread: the three figures a run report changes (a click count, a
// rate, a clock), each in a LiveText in the font of its statistic tile, kept inside its place as the tile keeps it,
// handed a new text and painted into an image, as the tiles are at every report. Reports the GUI thread's CPU per
// text, split into setting it and painting it. With --long the click count is a 19-digit remaining count, which the
// place is too narrow for: the cost of a figure shrunk and written short.
//
//   live_text_frames [--texts N] [--long]
#include "support/cpu_clock.hpp"
#include "ui/design/design_font.hpp"
#include "ui/design/live_text.hpp"
#include "ui/design/short_count.hpp"
#include "ui/design/vaq_stat_badge.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

QString clockText(long seconds) {
    return QString::asprintf("%02ld:%02ld", seconds / 60 % 60, seconds % 60);
}

}  // namespace

int main(int argc, char** argv) {
    int texts = 3000;
    bool longCount = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--texts") == 0 && i + 1 < argc) {
            texts = std::max(3, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--long") == 0) {
            longCount = true;
        } else {
            std::fprintf(stderr, "usage: live_text_frames [--texts N] [--long]\n");
            return 2;
        }
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    std::array<clicktrove::LiveText, 3> figures;
    for (clicktrove::LiveText& figure : figures) {
        figure.setFont(clicktrove::designFont(18, QFont::Bold, clicktrove::FontDesign::rounded));
        figure.setAlignment(Qt::AlignCenter);
        figure.setContentsMargins(8, 0, 8, 0);
        figure.setShrinkToFit(clicktrove::VaqStatBadge::kMinimumValuePixels, clicktrove::shortCount);
        figure.resize(160, 28);
    }
    QImage image(figures[0].size(), QImage::Format_ARGB32_Premultiplied);

    // Figures that move the way a run's do, each text a new one: clicks by a few per report, the rate around a
    // value, the clock by a second (a real clock repeats its text between seconds, which costs nothing).
    const auto textFor = [longCount](int figure, long report) {
        switch (figure) {
            case 0:
                return longCount ? QString::number(9223372036854775807LL - report * 7)
                                 : QString::number(1000 + report * 7);
            case 1:
                return QString::number(95 + report % 11) + QStringLiteral(" CPS");
            default:
                return clockText(report);
        }
    };
    double setSeconds = 0;
    double paintSeconds = 0;
    const long reports = texts / static_cast<long>(figures.size());
    for (long report = 0; report < reports; ++report) {
        for (int i = 0; i < static_cast<int>(figures.size()); ++i) {
            const QString text = textFor(i, report);
            const double start = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            figures[static_cast<std::size_t>(i)].setText(text);
            const double set = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            image.fill(Qt::transparent);
            figures[static_cast<std::size_t>(i)].render(&image);
            setSeconds += set - start;
            paintSeconds += bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - set;
        }
    }
    const double count = static_cast<double>(reports * static_cast<long>(figures.size()));
    std::printf("live_text_frames: %.0f texts (click count, rate, clock), font %s %.1fpt\n", count,
                qPrintable(figures[0].font().family()), figures[0].font().pointSizeF());
    std::printf("GUI thread CPU per text: %.2f us (setText %.2f us, paint %.2f us)\n",
                (setSeconds + paintSeconds) / count * 1e6, setSeconds / count * 1e6, paintSeconds / count * 1e6);
    return 0;
}
