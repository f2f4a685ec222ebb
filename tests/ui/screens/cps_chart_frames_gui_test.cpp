// The chart's frames are copied from cached layers with only the samples drawn anew: on screen they must show
// what drawing the whole plot every frame shows, through samples, sizes, themes and accents, and a new sample
// must repaint the plot alone.
#include "services/app_theme.hpp"
#include "ui/design/glass_card.hpp"
#include "ui/design/shadow_underlay.hpp"
#include "ui/screens/cps_chart_plot.hpp"
#include "ui/screens/live_cps_chart_view.hpp"
#include "ui/screens/semantic_colors.hpp"
#include "ui/support/paint_count.hpp"
#include "ui/support/pinned_look.hpp"
#include "ui/support/screen_pixels.hpp"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace clicktrove {
namespace {

using testing::PaintCount;
using testing::paintPending;
using testing::PinnedTheme;
using testing::worstChannelDifference;

// Paints the plot the direct way, everything every time, in place of its own paint event.
class DrawnAnew final : public QObject {
public:
    explicit DrawnAnew(CpsChartPlot* plot) : plot_(plot) { plot->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != plot_ || event->type() != QEvent::Paint) return false;
        paint();
        return true;
    }

private:
    void paint() {
        QPainter painter(plot_);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = plot_->rect();
        const double w = area.width();
        const double h = area.height();
        const QColor secondary = SemanticColors::secondaryLabel(plot_->palette());
        const QColor accent = plot_->accentColor();
        QPainterPath card;
        card.addRoundedRect(area, 8, 8);
        painter.setClipPath(card);
        painter.fillPath(card, SemanticColors::withOpacity(SemanticColors::textBackground(plot_->palette()), 0.5));
        QPainterPath grid;
        for (const double fraction : {0.2, 0.4, 0.6, 0.8}) {
            grid.moveTo(0, fraction * h);
            grid.lineTo(w, fraction * h);
        }
        painter.strokePath(grid, QPen(SemanticColors::withOpacity(secondary, 0.15), 1));
        const auto& history = plot_->history();
        if (history.size() >= 2) {
            const auto points = CpsChartPlot::samplePoints(history, area.size());
            QPainterPath fill;
            fill.moveTo(0, h);
            for (const auto& p : points) fill.lineTo(p);
            fill.lineTo(w, h);
            fill.closeSubpath();
            QLinearGradient fade(0, 0, 0, h);
            fade.setColorAt(0, SemanticColors::withOpacity(accent, 0.35));
            fade.setColorAt(1, SemanticColors::withOpacity(accent, 0.0));
            painter.fillPath(fill, fade);
            QPainterPath line;
            line.moveTo(points.front());
            for (std::size_t i = 1; i < points.size(); ++i) line.lineTo(points[i]);
            QPen pen(accent, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(line, pen);
            const QPointF last = points.back();
            QRadialGradient glow(last, 7);
            glow.setColorAt(0.5, SemanticColors::withOpacity(accent, 0.8));
            glow.setColorAt(1, SemanticColors::withOpacity(accent, 0.0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(last, 7.0, 7.0);
            painter.setBrush(accent);
            painter.drawEllipse(last, 4.0, 4.0);
        }
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(SemanticColors::withOpacity(secondary, 0.15), 1));
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

    CpsChartPlot* plot_;
};

// A window with the chart in a card, as the Dashboard holds it.
struct Stage {
    Stage() {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        card = new GlassCard(std::nullopt, 16, &window);
        chart = new LiveCPSChartView;
        card->setContent(chart);
        column->addWidget(card);
        column->addStretch(1);
    }
    void show(int width) {
        window.resize(width, 300);
        window.show();
        paintPending();
    }
    QImage onScreen() { return testing::onScreen(window, chart->plot()); }

    QWidget window;
    GlassCard* card = nullptr;
    LiveCPSChartView* chart = nullptr;
};

std::vector<double> ramp(std::size_t count, double step) {
    std::vector<double> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<double>(i) * step;
    return samples;
}

// One pair of windows walks through the table, so each row also checks that what changed since the row before
// (size, theme, accent) reached the cached layers.
TEST(CpsChartFrames, ShowWhatDrawingEverythingAnewShows) {
    struct Case {
        const char* name;
        std::vector<double> history;
        int width;
        AppTheme theme;
        QColor accent;
    };
    std::vector<double> peaked(30, 3);
    peaked[0] = 40;  // the top edge at the leading corner
    std::vector<double> topTrailing(30, 0);
    topTrailing.back() = 9;  // the dot in the trailing top corner
    const Case cases[] = {
        {"empty", {}, 420, AppTheme::light, QColor(0, 122, 255)},
        {"one sample draws no line", {3}, 420, AppTheme::light, QColor(0, 122, 255)},
        {"idle zeros", std::vector<double>(30, 0), 420, AppTheme::light, QColor(0, 122, 255)},
        {"a ramp", ramp(30, 0.5), 420, AppTheme::light, QColor(0, 122, 255)},
        {"the next second", ramp(30, 0.6), 420, AppTheme::light, QColor(0, 122, 255)},
        {"peak in the leading corner", peaked, 420, AppTheme::light, QColor(0, 122, 255)},
        {"narrower", peaked, 330, AppTheme::light, QColor(0, 122, 255)},
        {"dot in the trailing corner", topTrailing, 330, AppTheme::light, QColor(0, 122, 255)},
        {"dark", topTrailing, 330, AppTheme::dark, QColor(0, 122, 255)},
        {"dark, another accent", ramp(12, 1.5), 330, AppTheme::dark, QColor(255, 45, 85)},
        {"wider, dark", ramp(12, 1.5), 520, AppTheme::dark, QColor(255, 45, 85)},
        {"light again", ramp(30, 0.2), 520, AppTheme::light, QColor(52, 199, 89)},
    };
    Stage cached;
    Stage anew;
    DrawnAnew direct(anew.chart->plot());
    std::unique_ptr<PinnedTheme> theme;
    bool shown = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theme.reset();
        theme = std::make_unique<PinnedTheme>(c.theme);
        for (Stage* stage : {&cached, &anew}) {
            stage->chart->setAccentColor(c.accent);
            stage->chart->setHistory(c.history);
            if (!shown) stage->show(c.width);
            stage->window.resize(c.width, 300);
        }
        shown = true;
        paintPending();
        const QImage expected = anew.onScreen();
        ASSERT_FALSE(expected.isNull());
        EXPECT_LE(worstChannelDifference(cached.onScreen(), expected), 1);
        // The same frame through a grab of the widget alone, as tests and screenshots take it.
        EXPECT_LE(worstChannelDifference(cached.card->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                         anew.card->grab().toImage().convertToFormat(QImage::Format_RGB32)),
                  1);
    }
}

// A new sample used to repaint the window and every layer beneath the plot; now it repaints the plot alone, and
// what lies beneath is still there in its frame.
TEST(CpsChartFrames, ANewSampleRepaintsThePlotAlone) {
    PinnedTheme light(AppTheme::light);
    Stage stage;
    stage.chart->setCurrentCps(4);  // the figure of the title row stays; the samples change
    stage.chart->setAccentColor(QColor(0, 122, 255));
    stage.chart->setHistory(ramp(30, 0.1));
    stage.show(420);
    paintPending();
    PaintCount plot(stage.chart->plot());
    PaintCount chart(stage.chart);
    PaintCount card(stage.card);
    PaintCount chartShadow(stage.chart->shadowUnderlay());
    PaintCount window(&stage.window);
    for (int second = 1; second <= 3; ++second) {
        stage.chart->setHistory(ramp(30, 0.1 * (second + 1)));
        paintPending();
        EXPECT_EQ(plot.take(), 1) << second;
        EXPECT_EQ(chart.take() + card.take() + chartShadow.take() + window.take(), 0) << second;
    }

    Stage anew;
    DrawnAnew direct(anew.chart->plot());
    anew.chart->setCurrentCps(4);
    anew.chart->setAccentColor(QColor(0, 122, 255));
    anew.chart->setHistory(ramp(30, 0.4));
    anew.show(420);
    paintPending();
    EXPECT_LE(worstChannelDifference(stage.onScreen(), anew.onScreen()), 1);

    // A change beneath the plot (the card takes on an accent) reaches the plot's frame.
    for (Stage* s : {&stage, &anew}) s->card->setAccentGlow(AdaptiveColor(QColor(245, 158, 11), QColor(245, 158, 11)));
    paintPending();
    EXPECT_LE(worstChannelDifference(stage.onScreen(), anew.onScreen()), 1);
}

}  // namespace
}  // namespace clicktrove
