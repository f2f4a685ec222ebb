#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace clicktrove {

// The keyboard focus ring of the custom controls: a 2-point outline along the control's own shape, inside its
// bounds, in the window's accent (its highlight colour). Controls filled with a strong colour of their own (the
// gradient buttons, a switch that is on) draw it in white instead, so it shows on any fill. It appears only
// while the focus came from the keyboard, as the toolkit's own controls do: clicking a control does not ring it.
namespace focus_ring {

inline constexpr qreal kWidth = 2.0;

// The least contrast of the ring against the window's background and its surfaces (a non-text indicator).
inline constexpr double kMinimumContrast = 3.0;

bool isShown(const QWidget& widget);
// The accent ring colour for widget.
QColor color(const QWidget& widget);
// The accent as a ring shows it: as it is where it stands out enough from the appearance's background and
// surfaces, else darkened (light appearance) or lightened (dark) until it does. A yellow or mint ring on a white
// field would be hard to find.
QColor legible(const QColor& accent, bool dark);
// The ring on a filled control.
QColor onFillColor();

// Strokes the ring inside bounds along a continuous rounded rectangle of the given corner radius, when shown.
void paint(QPainter& painter, const QWidget& widget, const QRectF& bounds, qreal cornerRadius, bool onFill = false);
// The same along the ellipse inscribed in bounds.
void paintEllipse(QPainter& painter, const QWidget& widget, const QRectF& bounds, bool onFill = false);
// The ring of a text field: shown whenever the field has the focus, however it came, since what is typed goes
// there and a selection alone does not say where the caret is (an empty field has none).
void paintForField(QPainter& painter, const QWidget& field, const QRectF& bounds, qreal cornerRadius);

}  // namespace focus_ring

}  // namespace clicktrove
