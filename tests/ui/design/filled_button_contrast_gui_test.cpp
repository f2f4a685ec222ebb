// The gradient button as painted: for each accent and for the palette's green, red and amber, in both
// appearances, its label is drawn in the text colour chosen for the fill and every part of the fill beside the
// label reads against it at 4.5:1 or better.
#include "services/accent_colors.hpp"
#include "ui/design/contrast_ratio.hpp"
#include "ui/design/legible_fill.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/vaq_primary_button.hpp"

#include <gtest/gtest.h>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <string>
#include <vector>

namespace clicktrove {
namespace {

class FilledButtonContrastTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ThemeAppearance::instance().applyTheme(dark() ? AppTheme::dark : AppTheme::light); }
    void TearDown() override { ThemeAppearance::instance().applyTheme(AppTheme::system); }
    static bool dark() { return GetParam(); }
};

TEST_P(FilledButtonContrastTest, TheLabelReadsOverEveryPartOfTheFill) {
    std::vector<std::pair<std::string, ThemeGradient>> fills;
    for (AccentThemeColor accent : kAllAccentThemeColors) {
        fills.emplace_back(std::string(rawValue(accent)), ThemeGradient::accent(accent));
    }
    fills.emplace_back("green", ThemeGradient::vaqGreen());
    fills.emplace_back("red", ThemeGradient::vaqRed());
    fills.emplace_back("amber", ThemeGradient::vaqAmber());

    // The button on the surface it stands on in the screens' headers.
    QWidget backdrop;
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, ThemeColors::surface(dark()));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.resize(340, 80);
    VaqPrimaryButton button(QStringLiteral("Stop Playback"), QString(), ThemeGradient::vaqGreen(), nullptr, &backdrop);
    button.setGeometry(20, 18, 300, 44);

    for (const auto& [name, gradient] : fills) {
        SCOPED_TRACE(name + (dark() ? ", dark" : ", light"));
        button.setGradient(gradient);
        const QColor text = button.legibleFill(dark()).text();
        const QImage image = backdrop.grab().toImage().copy(button.geometry());
        bool labelDrawn = false;
        double worst = 21;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                        std::abs(pixel.blue() - text.blue()) <=
                    6) {
                    labelDrawn = true;
                }
            }
        }
        // The fill beside the label, top to bottom at both ends: the gradient's lightest and darkest parts, clear
        // of the rounded corners.
        for (const int x : {8, image.width() - 9}) {
            for (int y = 10; y < image.height() - 10; ++y) {
                worst = std::min(worst, contrast_ratio::between(image.pixelColor(x, y), text));
            }
        }
        EXPECT_TRUE(labelDrawn) << "label in " << text.name().toStdString();
        EXPECT_GE(worst, contrast_ratio::kTextMinimum);
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, FilledButtonContrastTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace clicktrove
