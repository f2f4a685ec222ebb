#include "ui/screens/cps_chart_plot.hpp"

#include "ui/screens/semantic_colors.hpp"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace clicktrove {

CpsChartPlot::CpsChartPlot(QWidget* parent)
    : QWidget(parent), accentColor_(Qt::blue), backdrop_(new SurfaceBackdrop(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CpsChartPlot::setHistory(const std::vector<double>& history) {
    // Idle, the samples are handed over again every second, all zero as before: nothing to draw anew.
    if (history == history_) return;
    history_ = history;
    backdrop_->requestFrame();
}

void CpsChartPlot::setAccentColor(const QColor& color) {
    if (color == accentColor_) return;
    accentColor_ = color;
    // Only the samples are drawn in the accent: the cached layers and the backdrop stay as they are.
    backdrop_->requestFrame();
}

double CpsChartPlot::drawableSample(double sample) {
    return std::isfinite(sample) && sample > 0 ? sample : 0.0;
}

double CpsChartPlot::scaleTop(const std::vector<double>& history) {
    double top = kMinimumScale;
    for (const double sample : history) top = std::max(top, drawableSample(sample));
    return top;
}

std::vector<QPointF> CpsChartPlot::samplePoints(const std::vector<double>& history, const QSizeF& size) {
    const double top = scaleTop(history);
    const double steps = static_cast<double>(std::max<std::size_t>(history.size(), 2) - 1);
    std::vector<QPointF> points;
    points.reserve(history.size());
    for (std::size_t i = 0; i < history.size(); ++i) {
        const double x = static_cast<double>(i) / steps * size.width();
        const double y = size.height() - drawableSample(history[i]) / top * size.height();
        points.emplace_back(x, y);
    }
    return points;
}

namespace {

constexpr qreal kCardRadius = 8.0;

QPainterPath cardPath(const QRectF& area) {
    QPainterPath card;
    card.addRoundedRect(area, kCardRadius, kCardRadius);
    return card;
}

QPen borderPen(const QPalette& palette) {
    return QPen(SemanticColors::withOpacity(SemanticColors::secondaryLabel(palette), 0.15), 1);
}

void paintCard(QPainter& painter, const QRectF& area, const QPalette& palette) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = cardPath(area);
    painter.setClipPath(card);
    painter.fillPath(card, SemanticColors::withOpacity(SemanticColors::textBackground(palette), 0.5));
    QPainterPath grid;
    for (const double fraction : {0.2, 0.4, 0.6, 0.8}) {
        grid.moveTo(0, fraction * area.height());
        grid.lineTo(area.width(), fraction * area.height());
    }
    painter.strokePath(grid, borderPen(palette));
}

void paintBorderRing(QPainter& painter, const QRectF& area, const QPalette& palette) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(borderPen(palette));
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}

QSize deviceSize(const QSize& size, qreal dpr) {
    return QSize(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)));
}

}  // namespace

void CpsChartPlot::dropLayers() {
    backdrop_->drop();
    under_ = QPixmap();
    over_ = QPixmap();
}

void CpsChartPlot::resizeEvent(QResizeEvent* event) {
    dropLayers();
    QWidget::resizeEvent(event);
}

void CpsChartPlot::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::ParentChange:
            dropLayers();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void CpsChartPlot::buildLayers() {
    const QImage& backdrop = backdrop_->image();
    const qreal dpr = devicePixelRatioF();
    QImage under = backdrop;
    if (under.isNull()) {
        under = QImage(deviceSize(size(), dpr), QImage::Format_ARGB32_Premultiplied);
        under.setDevicePixelRatio(dpr);
        under.fill(Qt::transparent);
    }
    {
        QPainter painter(&under);
        paintCard(painter, rect(), palette());
    }
    under_ = QPixmap::fromImage(std::move(under));

    QImage over(deviceSize(size(), dpr), QImage::Format_ARGB32_Premultiplied);
    over.setDevicePixelRatio(dpr);
    over.fill(Qt::transparent);
    {
        QPainter painter(&over);
        paintBorderRing(painter, rect(), palette());
    }
    over_ = QPixmap::fromImage(std::move(over));
}

void CpsChartPlot::paintEvent(QPaintEvent*) {
    if (backdrop_->prepare() || under_.isNull()) buildLayers();

    QPainter painter(this);
    painter.drawPixmap(0, 0, under_);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSamples(painter);
    painter.setClipping(false);
    paintBorder(painter);
}

void CpsChartPlot::paintSamples(QPainter& painter) const {
    if (history_.size() < 2) return;
    const QRectF area = rect();
    const double w = area.width();
    const double h = area.height();
    const auto points = samplePoints(history_, area.size());

    QPainterPath fill;
    fill.moveTo(0, h);
    for (const auto& p : points) fill.lineTo(p);
    fill.lineTo(w, h);
    fill.closeSubpath();
    QLinearGradient fade(0, 0, 0, h);
    fade.setColorAt(0, SemanticColors::withOpacity(accentColor_, 0.35));
    fade.setColorAt(1, SemanticColors::withOpacity(accentColor_, 0.0));

    QPainterPath line;
    line.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) line.lineTo(points[i]);
    QPen pen(accentColor_, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);

    // A soft glow under the end dot, in place of a blurred shadow.
    const QPointF last = points.back();
    QRadialGradient glow(last, 4 + 3);
    glow.setColorAt(0.5, SemanticColors::withOpacity(accentColor_, 0.8));
    glow.setColorAt(1, SemanticColors::withOpacity(accentColor_, 0.0));
    painter.setClipPath(cardPath(area));
    painter.fillPath(fill, fade);
    painter.strokePath(line, pen);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(last, 7.0, 7.0);
    painter.setBrush(accentColor_);
    painter.drawEllipse(last, 4.0, 4.0);
}

void CpsChartPlot::paintBorder(QPainter& painter) const {
    // Only the ring's own pixels: the corners' rows at the top and bottom, two columns down each side.
    const qreal dpr = over_.devicePixelRatio();
    const int w = over_.width();
    const int h = over_.height();
    const int rows = std::min(h, static_cast<int>(std::ceil((kCardRadius + 2) * dpr)));
    const int columns = std::min(w, static_cast<int>(std::ceil(2 * dpr)));
    painter.save();
    painter.scale(1.0 / dpr, 1.0 / dpr);
    const QRect pieces[] = {
        {0, 0, w, rows},
        {0, h - rows, w, rows},
        {0, rows, columns, h - 2 * rows},
        {w - columns, rows, columns, h - 2 * rows},
    };
    for (const QRect& piece : pieces) {
        if (piece.isEmpty()) continue;
        painter.drawPixmap(piece, over_, piece);
    }
    painter.restore();
}

}  // namespace clicktrove
