#pragma once

#include <QColor>

namespace clicktrove {

// How far apart two colours read to the eye, the way accessibility guidelines measure it: relative luminance
// from linearised sRGB, and the ratio (lighter + 0.05) / (darker + 0.05), from 1 (alike) to 21 (black on white).
// Body text wants at least 4.5.
namespace contrast_ratio {

inline constexpr double kTextMinimum = 4.5;

// 0 for black, 1 for white; the alpha is ignored (composite first).
double relativeLuminance(const QColor& color);
double between(const QColor& a, const QColor& b);
// `over` laid on `under` with over's alpha, as a painter blends them (in sRGB); the result is opaque.
QColor composite(const QColor& over, const QColor& under);

}  // namespace contrast_ratio

}  // namespace clicktrove
