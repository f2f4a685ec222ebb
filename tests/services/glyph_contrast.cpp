/*
 * Measures tray glyphs for tests. glyphColor draws an icon at 22 pixels and returns the single
 * colour of its fully opaque pixels. It records a test failure when 20 or fewer pixels are opaque,
 * or when two opaque pixels differ. contrastRatio compares two colours by WCAG relative luminance.
 */
#include "glyph_contrast.hpp"

#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace clicktrove::testing {

namespace {

// Turns a 0..1 channel into linear light: small values are scaled linearly, the rest follow the
// power curve. For example, 0.5 gives about 0.214.
double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

QColor glyphColor(const QIcon& icon) {
    const QImage image = icon.pixmap(22).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    QColor color;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 255) continue;
            // The first opaque pixel becomes the colour every later opaque pixel is checked
            // against.
            if (opaque++ == 0) color = c;
            EXPECT_EQ(c.rgb(), color.rgb()) << "one colour, at " << x << "," << y;
            // Stops at the first mismatch, so a wrong glyph records one failure rather than one
            // per pixel.
            if (c.rgb() != color.rgb()) return color;
        }
    }
    EXPECT_GT(opaque, 20) << "the glyph is drawn";
    return color;
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Adding 0.05 to both luminances bounds the ratio: white against black gives 1.05 / 0.05 = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace clicktrove::testing
