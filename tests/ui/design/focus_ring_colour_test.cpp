// The focus ring in every accent stands out from every surface it is drawn on, in both appearances, and keeps the
// accent's hue: an accent that stands out enough is used as it is, a pale one darkened on light surfaces and a dim
// one lightened on dark ones.
#include "services/accent_colors.hpp"
#include "services/accent_theme_color.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/theme_colors.hpp"

#include <gtest/gtest.h>
#include <QColor>
#include <algorithm>
#include <cmath>

namespace clicktrove::testing {
namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(FocusRingColourTest, EveryAccentStandsOutFromEverySurfaceInBothAppearances) {
    for (const bool dark : {false, true}) {
        for (int i = 0; i < 10; ++i) {
            const auto accent = static_cast<AccentThemeColor>(i);
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + std::to_string(i));
            const QColor plain = accentColor(accent, dark);
            const QColor ring = focus_ring::legible(plain, dark);
            for (const QColor& under :
                 {ThemeColors::background(dark), ThemeColors::surface(dark), ThemeColors::surfaceRaised(dark)}) {
                EXPECT_GE(contrast(ring, under), focus_ring::kMinimumContrast) << ring.name().toStdString();
            }
            const bool plainIsEnough =
                std::min({contrast(plain, ThemeColors::background(dark)), contrast(plain, ThemeColors::surface(dark)),
                          contrast(plain, ThemeColors::surfaceRaised(dark))}) >= focus_ring::kMinimumContrast;
            if (plainIsEnough) {
                EXPECT_EQ(ring, plain) << "an accent that stands out is used as it is";
            } else {
                EXPECT_NEAR(ring.hslHueF(), plain.hslHueF(), 0.03) << "darkened or lightened, not another colour";
                EXPECT_EQ(ring.lightness() < plain.lightness(), !dark);
            }
        }
    }
}

}  // namespace
}  // namespace clicktrove::testing
