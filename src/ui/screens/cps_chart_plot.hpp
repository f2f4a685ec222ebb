#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <vector>

namespace clicktrove {

// The plot area of the live click-rate chart: a grid of four lines and, from two samples on, the samples as a
// line over a fading area with a dot on the newest one. Oldest sample at the leading edge, newest at the
// trailing edge, 0 on the bottom edge and the scale's top (at least 5) on the top edge. It repaints only when the
// samples or the colour differ from the drawn ones.
//
// What stays the same from sample to sample (the card's fill, the grid, the border) is drawn once per size, scale
// factor, palette and accent into pixmaps; a frame copies them and draws only the area, the line and the dot. Where
// the plot lies on a surface (ShadowUnderlay::markSurface) that is opaque beneath it, the pixmap also holds what
// the surface and the layers over it paint there, and the plot declares itself opaque: a new sample then repaints
// the plot alone, not the window, the cards and the shadows beneath it. Those layers are captured again whenever
// a repaint reaches the plot that it did not ask for itself (the window was exposed), when a layer beneath repaints
// up to the plot's edge (Qt does not repaint an opaque child for its parent's update), and when the plot moves on
// the surface or the surface changes size.
class CpsChartPlot final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinimumScale = 5.0;
    static constexpr int kHeight = 120;

    explicit CpsChartPlot(QWidget* parent = nullptr);

    void setHistory(std::vector<double> history);
    void setAccentColor(const QColor& color);
    const std::vector<double>& history() const { return history_; }
    const QColor& accentColor() const { return accentColor_; }

    // A sample as the chart draws it: negative and non-finite samples lie outside what a rate can be and are
    // drawn as 0, so one bad value can neither flip the chart nor blow up its scale.
    static double drawableSample(double sample);
    // The value at the top edge: the larger of kMinimumScale and the largest drawable sample.
    static double scaleTop(const std::vector<double>& history);
    // Where each sample lies in a plot of that size (y down).
    static std::vector<QPointF> samplePoints(const std::vector<double>& history, const QSizeF& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void requestFrame();
    void dropLayers();
    // Builds the cached layers when missing or stale; captures what lies beneath when `recapture`.
    void ensureLayers(bool recapture);
    // The surface the plot lies on, or null.
    QWidget* surface() const;
    // What the surface and its children paint beneath the plot, in device pixels; null when that is not opaque
    // everywhere.
    QImage captureBackdrop(QWidget* surface, qreal dpr);
    // The area, the line and the dot, clipped to the card.
    void paintSamples(QPainter& painter) const;
    void paintBorder(QPainter& painter) const;

    std::vector<double> history_;
    QColor accentColor_;

    // Backdrop (when opaque), card fill and grid.
    QPixmap under_;
    // The border alone, on transparent.
    QPixmap over_;
    qreal layersDpr_ = 0;
    bool layersOpaque_ = false;
    QPointer<QWidget> backdropSurface_;
    QPoint backdropOffset_;
    QSize backdropSurfaceSize_;
    // The widgets captured beneath the plot, and the plot's rectangle in each.
    struct Layer {
        QPointer<QWidget> widget;
        QRect plot;
    };
    std::vector<Layer> beneath_;
    // Set by the plot's own update(), so its paint reuses the captured backdrop.
    bool ownFrame_ = false;
    bool backdropStale_ = false;
    bool capturing_ = false;
};

}  // namespace clicktrove
