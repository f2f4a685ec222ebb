#pragma once

#include "ui/design/theme_gradient.hpp"

#include <QColor>
#include <utility>

namespace clicktrove {

// The text colour and the fill a filled button draws with, so that its label reads at 4.5:1 or better over
// every point of the fill: the fill's hue is kept, and of white text and the palette's dark text the one that
// needs the smaller change wins (white when the fill already suits it). Only when neither reaches 4.5:1 is the
// fill moved away from the text, darker under white and lighter under dark text, by the least that does.
// A translucent fill is judged over each of the appearance's backdrops (window, surface, raised surface).
class LegibleFill {
public:
    static LegibleFill of(const ThemeGradient& gradient, bool dark);
    static LegibleFill of(const QColor& fill, bool dark);

    const QColor& text() const { return text_; }
    // Resolved for the appearance it was made for.
    const ThemeGradient& fill() const { return fill_; }
    // How far the fill was moved towards black (under white text) or white (under dark text): 0 = untouched.
    double adjustment() const { return adjustment_; }

    static QColor lightText();
    static QColor darkText();

    // The lowest contrast between text and any point of the gradient as painted over the appearance's backdrops.
    static double worstContrast(const ThemeGradient& gradient, bool dark, const QColor& text);

private:
    LegibleFill(QColor text, ThemeGradient fill, double adjustment)
        : text_(std::move(text)), fill_(std::move(fill)), adjustment_(adjustment) {}

    QColor text_;
    ThemeGradient fill_;
    double adjustment_ = 0.0;
};

}  // namespace clicktrove
