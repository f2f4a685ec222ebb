#include "ui/screens/cps_chart_plot.hpp"

#include "ui/design/shadow_underlay.hpp"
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

CpsChartPlot::CpsChartPlot(QWidget* parent) : QWidget(parent), accentColor_(Qt::blue) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CpsChartPlot::setHistory(std::vector<double> history) {
    // Idle, the samples are handed over again every second, all zero as before: nothing to draw anew.
    if (history == history_) return;
    history_ = std::move(history);
    requestFrame();
}

void CpsChartPlot::setAccentColor(const QColor& color) {
    if (color == accentColor_) return;
    accentColor_ = color;
    dropLayers();
    requestFrame();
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

bool allOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

void CpsChartPlot::requestFrame() {
    ownFrame_ = true;
    update();
}

void CpsChartPlot::dropLayers() {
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

QWidget* CpsChartPlot::surface() const {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (ShadowUnderlay::isSurface(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

QImage CpsChartPlot::captureBackdrop(QWidget* surface, qreal dpr) {
    QImage image(deviceSize(size(), dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // An opaque widget is cut out of what its ancestors and siblings paint: for the capture it must not be.
    const bool wasOpaque = testAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Each ancestor from the surface down without its children, each of its children stacked beneath the branch
    // that holds the plot with theirs. The plot itself is never rendered: a render that reaches the widget being
    // painted would end its paint event's redirection to the window.
    std::vector<QWidget*> chain;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        chain.push_back(w);
        if (w == surface) break;
    }
    for (const auto& layer : beneath_) {
        if (layer.widget) layer.widget->removeEventFilter(this);
    }
    beneath_.clear();
    capturing_ = true;
    const auto renderAt = [&](QWidget* layer, const QPoint& origin, QWidget::RenderFlags flags) {
        const QRect wanted(origin, size());
        layer->installEventFilter(this);
        beneath_.push_back({layer, wanted});
        const QRect source = wanted & layer->rect();
        if (source.isEmpty()) return;
        layer->render(&image, source.topLeft() - wanted.topLeft(), QRegion(source), flags);
    };
    for (std::size_t i = chain.size(); i-- > 0;) {
        QWidget* const layer = chain[i];
        QWidget* const next = i > 0 ? chain[i - 1] : this;
        const QPoint origin = mapTo(layer, QPoint(0, 0));
        renderAt(layer, origin, {});
        for (QObject* object : layer->children()) {
            if (object == next) break;
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
            renderAt(child, origin - child->pos(), QWidget::DrawChildren);
        }
    }
    capturing_ = false;
    setAttribute(Qt::WA_OpaquePaintEvent, wasOpaque);
    if (!allOpaque(image)) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

void CpsChartPlot::ensureLayers(bool recapture) {
    const qreal dpr = devicePixelRatioF();
    QWidget* const onto = surface();
    const QPoint offset = onto != nullptr ? mapTo(onto, QPoint(0, 0)) : QPoint();
    const QSize ontoSize = onto != nullptr ? onto->size() : QSize();
    const bool moved = onto != backdropSurface_ || offset != backdropOffset_ || ontoSize != backdropSurfaceSize_;
    if (!under_.isNull() && dpr == layersDpr_ && !moved && !(recapture && onto != nullptr)) return;

    QImage under = onto != nullptr ? captureBackdrop(onto, dpr) : QImage();
    layersOpaque_ = !under.isNull();
    if (!layersOpaque_) {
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

    layersDpr_ = dpr;
    backdropSurface_ = onto;
    backdropOffset_ = offset;
    backdropSurfaceSize_ = ontoSize;
    setAttribute(Qt::WA_OpaquePaintEvent, layersOpaque_);
}

bool CpsChartPlot::eventFilter(QObject* watched, QEvent* event) {
    // An opaque widget is not repainted for its ancestors' updates. A layer beneath that repaints right up to the
    // plot's edge most likely changed under it too.
    if (event->type() == QEvent::Paint && !capturing_ && layersOpaque_) {
        for (const auto& layer : beneath_) {
            if (layer.widget != watched) continue;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            if (region.intersects(layer.plot.adjusted(-1, -1, 1, 1))) {
                backdropStale_ = true;
                update();
            }
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CpsChartPlot::paintEvent(QPaintEvent*) {
    const bool own = std::exchange(ownFrame_, false);
    ensureLayers(!own || std::exchange(backdropStale_, false));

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
