/*
 * Computes contrast from colours: each channel is linearised, the three are weighted into a
 * luminance, and the ratio of two luminances is taken. composite flattens a translucent colour
 * onto its background first, so that its luminance can be measured.
 */
#include "ui/design/contrast_ratio.hpp"

#include <algorithm>
#include <cmath>

namespace clicktrove::contrast_ratio {

namespace {
double linear(double channel) {
    // A channel of 0.04 gives 0.04 / 12.92, about 0.0031; a channel of 0.5 gives (0.555 / 1.055)
    // to the 2.4, about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double between(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // White (1) against black (0) gives 1.05 / 0.05 = 21; the order of the arguments does not
    // matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor& over, const QColor& under) {
    const QColor top = over.toRgb();
    const QColor bottom = under.toRgb();
    const double alpha = top.alphaF();
    // White at alpha 0.5 over black gives 0.5 in each channel; the clamp keeps the result within 0
    // to 1.
    const auto mix = [alpha](double a, double b) { return std::clamp(a * alpha + b * (1.0 - alpha), 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

}  // namespace clicktrove::contrast_ratio
