/*
 * Chooses a text colour and, when needed, a shifted fill for a gradient so that the text meets the
 * contrast target over every backdrop. White text is fitted by moving the fill towards black, and
 * the palette's dark text by moving it towards white. Each fit is a bisection over the shift
 * fraction, and of() keeps whichever needed the smaller shift. worstContrast samples the gradient
 * as painted over three backdrops and returns the lowest ratio, which is what every fit is judged
 * by.
 */
#include "ui/design/legible_fill.hpp"

#include "ui/design/contrast_ratio.hpp"
#include "ui/design/theme_colors.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace clicktrove {

namespace {

// A little above the minimum, so that the colours still pass once painted in 8 bits per channel.
constexpr double kTarget = contrast_ratio::kTextMinimum + 0.05;
// 33 samples split the gradient into 32 equal steps, with both ends included.
constexpr int kSamples = 33;
// Twenty halvings leave the shift within 2^-20, about one millionth, of the least that passes.
constexpr int kSearchSteps = 20;

// The colour moved towards `towards` by fraction, its alpha kept.
QColor shifted(const QColor& color, const QColor& towards, double fraction) {
    const QColor c = color.toRgb();
    // Alpha is left out of the blend, so a translucent fill stays translucent and is judged over
    // each backdrop.
    const auto lerp = [fraction](double a, double b) { return static_cast<float>(a + (b - a) * fraction); };
    return QColor::fromRgbF(lerp(c.redF(), towards.redF()), lerp(c.greenF(), towards.greenF()),
                            lerp(c.blueF(), towards.blueF()), c.alphaF());
}

ThemeGradient resolved(const ThemeGradient& gradient, bool dark, const QColor& towards, double fraction) {
    return {shifted(gradient.first().resolve(dark), towards, fraction),
            shifted(gradient.second().resolve(dark), towards, fraction), gradient.startUnit(), gradient.endUnit()};
}

struct Candidate {
    QColor text;
    ThemeGradient fill;
    double adjustment;
};

Candidate fitted(const ThemeGradient& gradient, bool dark, const QColor& text, const QColor& towards) {
    const ThemeGradient untouched = resolved(gradient, dark, towards, 0.0);
    // A fill that already passes comes back unchanged with adjustment 0, which no shifted fill can
    // beat.
    if (LegibleFill::worstContrast(untouched, dark, text) >= kTarget) return {text, untouched, 0.0};
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < kSearchSteps; ++i) {
        // high passes once any middle has passed, and low always fails; 1.0 itself is never
        // tested.
        const double middle = (low + high) / 2;
        (LegibleFill::worstContrast(resolved(gradient, dark, towards, middle), dark, text) >= kTarget ? high : low) =
            middle;
    }
    // high, not the last middle, is returned so the result passes; if no middle passed, the fill
    // moved all the way, 1.0, comes back.
    return {text, resolved(gradient, dark, towards, high), high};
}

}  // namespace

QColor LegibleFill::lightText() {
    return QColor(Qt::white);
}

QColor LegibleFill::darkText() {
    return ThemeColors::textPrimary(false);
}

LegibleFill LegibleFill::of(const ThemeGradient& gradient, bool dark) {
    Candidate light = fitted(gradient, dark, lightText(), QColor(Qt::black));
    Candidate ink = fitted(gradient, dark, darkText(), QColor(Qt::white));
    // Strictly smaller: equal adjustments, both 0 included, pick white text.
    Candidate& best = ink.adjustment < light.adjustment ? ink : light;
    return {std::move(best.text), std::move(best.fill), best.adjustment};
}

LegibleFill LegibleFill::of(const QColor& fill, bool dark) {
    // A flat colour is a gradient with equal ends, so it takes the same path.
    return of(ThemeGradient(fill, fill, ThemeGradient::topLeading, ThemeGradient::bottomTrailing), dark);
}

double LegibleFill::worstContrast(const ThemeGradient& gradient, bool dark, const QColor& text) {
    const std::array<QColor, 3> backdrops = {ThemeColors::background(dark), ThemeColors::surface(dark),
                                             ThemeColors::surfaceRaised(dark)};
    double worst = 21.0;
    for (const QColor& backdrop : backdrops) {
        // Compositing is linear in the colour, so the painted gradient runs straight between its painted ends.
        const QColor from = contrast_ratio::composite(gradient.first().resolve(dark), backdrop);
        const QColor to = contrast_ratio::composite(gradient.second().resolve(dark), backdrop);
        for (int i = 0; i < kSamples; ++i) {
            // t runs from 0 to 1 in 32 steps; for i = 16, t = 0.5, the gradient's midpoint.
            const double t = static_cast<double>(i) / (kSamples - 1);
            const auto lerp = [t](double a, double b) { return static_cast<float>(a + (b - a) * t); };
            const QColor point = QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                                                  lerp(from.blueF(), to.blueF()));
            worst = std::min(worst, contrast_ratio::between(point, text));
        }
    }
    return worst;
}

}  // namespace clicktrove
