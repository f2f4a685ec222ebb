#pragma once

#include <QColor>

class QIcon;

namespace clicktrove::testing {

// The colour of the opaque pixels of a tray glyph drawn at 22 pixels. Fails the running test when hardly
// anything is drawn or the opaque pixels disagree (a glyph is one colour).
QColor glyphColor(const QIcon& icon);

// The contrast ratio of two colours by their relative luminance, as WCAG defines it: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace clicktrove::testing
