// A selected theme chip is a filled button in the accent's gradient: its label reads at 4.5:1 or better over the
// whole fill for every accent in both appearances.
#include "ui/screens/theme_chip.hpp"

#include "services/accent_colors.hpp"
#include "ui/design/contrast_ratio.hpp"
#include "ui/design/legible_fill.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <gtest/gtest.h>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <string>

namespace clicktrove::testing {
namespace {

// The bool parameter selects dark; SetUp applies that theme and TearDown puts back the system
// theme, so later tests do not inherit it.
class ThemeChipTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ThemeAppearance::instance().applyTheme(dark() ? AppTheme::dark : AppTheme::light); }
    void TearDown() override { ThemeAppearance::instance().applyTheme(AppTheme::system); }
    static bool dark() { return GetParam(); }
};

TEST_P(ThemeChipTest, TheSelectedChipsLabelReadsOverItsAccentFill) {
    // The backdrop paints its Window colour with the surface colour, so a grab shows the chip over
    // the real surface and not over an empty background.
    QWidget backdrop;
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, ThemeColors::surface(dark()));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.resize(200, 60);
    // Built for the light theme chip; only the selected state and the accent set below decide its
    // fill.
    ThemeChip chip(AppTheme::light, &backdrop);
    chip.setGeometry(10, 10, 180, 40);
    for (AccentThemeColor accent : kAllAccentThemeColors) {
        SCOPED_TRACE(std::string(rawValue(accent)) + (dark() ? ", dark" : ", light"));
        chip.setState(true, accent);
        // The label colour that LegibleFill picks for this accent's gradient in this appearance.
        const QColor text = LegibleFill::of(ThemeGradient::accent(accent), dark()).text();
        const QImage image = backdrop.grab().toImage().copy(chip.geometry());
        bool labelDrawn = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // A pixel counts as label when the summed RGB differences are at most 6, for
                // example white text against (253, 254, 252) gives 2 + 1 + 3 = 6.
                labelDrawn |= std::abs(p.red() - text.red()) + std::abs(p.green() - text.green()) +
                                  std::abs(p.blue() - text.blue()) <=
                              6;
            }
        }
        EXPECT_TRUE(labelDrawn) << "label in " << text.name().toStdString();
        double worst = 21;
        // Two columns 6 pixels in from each side, skipping 8 rows at top and bottom: for a 180 by
        // 40 image, x 6 and 173 and y 8 through 31. Worst starts at 21, the largest contrast
        // ratio.
        for (const int x : {6, image.width() - 7}) {
            for (int y = 8; y < image.height() - 8; ++y) {
                worst = std::min(worst, contrast_ratio::between(image.pixelColor(x, y), text));
            }
        }
        EXPECT_GE(worst, contrast_ratio::kTextMinimum);
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, ThemeChipTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace clicktrove::testing
