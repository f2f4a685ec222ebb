/*
 * Decides when the keyboard focus ring shows, picks its colour and strokes it. legible() mixes the
 * window's accent toward black or white until its contrast (WCAG relative luminance) reaches
 * kMinimumContrast against the background and both surfaces. paint() and paintEllipse() stroke
 * only while isShown(); paintForField() strokes whenever the field has focus.
 */
#include "ui/design/focus_ring.hpp"

#include "ui/design/rounded_shape.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace clicktrove::focus_ring {

bool isShown(const QWidget& widget) {
    const QWidget* window = widget.window();
    return widget.hasFocus() && window != nullptr && window->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

double channel(double value) {
    // Converts an sRGB channel in 0..1 to linear light with the sRGB transfer curve.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // Ordered so the ratio is at least 1: white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double leastContrast(const QColor& ring, bool dark) {
    return std::min({contrast(ring, ThemeColors::background(dark)), contrast(ring, ThemeColors::surface(dark)),
                     contrast(ring, ThemeColors::surfaceRaised(dark))});
}

}  // namespace

QColor legible(const QColor& accent, bool dark) {
    const QColor toward = dark ? QColor(Qt::white) : QColor(Qt::black);
    QColor ring = accent;
    // Mixed toward black or white a step at a time: the hue stays the accent's.
    for (int step = 1; step <= 20 && leastContrast(ring, dark) < kMinimumContrast; ++step) {
        const double t = step / 20.0;
        ring = QColor::fromRgbF(static_cast<float>(accent.redF() * (1 - t) + toward.redF() * t),
                                static_cast<float>(accent.greenF() * (1 - t) + toward.greenF() * t),
                                static_cast<float>(accent.blueF() * (1 - t) + toward.blueF() * t));
    }
    return ring;
}

QColor color(const QWidget& widget) {
    // The window's: a control with a style sheet of its own no longer inherits the accent the window sets.
    const QWidget* window = widget.window();
    const QColor accent =
        (window != nullptr ? window : &widget)->palette().color(QPalette::Active, QPalette::Highlight);
    return legible(accent, ThemeAppearance::isDarkFor(&widget));
}

QColor onFillColor() {
    return QColor::fromRgbF(1, 1, 1, 0.9f);
}

namespace {

QPen ringPen(const QWidget& widget, bool onFill) {
    QPen pen(onFill ? onFillColor() : color(widget), kWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// On a fill the ring stands one point inside the edge, so the fill frames it.
QRectF ringRect(const QRectF& bounds, bool onFill) {
    // Half the stroke width keeps the stroke inside bounds: with kWidth 2 the inset is 1, or 2 on
    // a fill.
    const qreal inset = kWidth / 2 + (onFill ? 1.0 : 0.0);
    return bounds.adjusted(inset, inset, -inset, -inset);
}

void strokeAlways(QPainter& painter, const QWidget& widget, const QPainterPath& ring, bool onFill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Full opacity, so an opacity the caller set, such as a disabled control's, does not fade the
    // ring.
    painter.setOpacity(1.0);
    painter.setPen(ringPen(widget, onFill));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    painter.restore();
}

void stroke(QPainter& painter, const QWidget& widget, const QPainterPath& ring, bool onFill) {
    if (isShown(widget)) strokeAlways(painter, widget, ring, onFill);
}

QPainterPath roundedRing(const QRectF& bounds, qreal cornerRadius, bool onFill) {
    const QRectF ring = ringRect(bounds, onFill);
    // The corner shrinks by the inset, so the ring stays parallel to the control's corner: corner
    // 8 with inset 1 gives 7, and never below 0.
    const qreal radius = std::max(0.0, cornerRadius - (bounds.width() - ring.width()) / 2);
    return continuousRoundedRect(ring, radius);
}

}  // namespace

void paint(QPainter& painter, const QWidget& widget, const QRectF& bounds, qreal cornerRadius, bool onFill) {
    stroke(painter, widget, roundedRing(bounds, cornerRadius, onFill), onFill);
}

void paintEllipse(QPainter& painter, const QWidget& widget, const QRectF& bounds, bool onFill) {
    QPainterPath ring;
    ring.addEllipse(ringRect(bounds, onFill));
    stroke(painter, widget, ring, onFill);
}

void paintForField(QPainter& painter, const QWidget& field, const QRectF& bounds, qreal cornerRadius) {
    if (field.hasFocus()) strokeAlways(painter, field, roundedRing(bounds, cornerRadius, false), false);
}

}  // namespace clicktrove::focus_ring
