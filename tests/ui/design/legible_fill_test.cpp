// Filled controls keep their labels readable: the contrast arithmetic, and for every fill the program has (each
// accent in both appearances and the palette's green, red and amber) a text colour and a fill, of the same hue,
// that read at 4.5:1 or better over every point of the gradient.
#include "ui/design/legible_fill.hpp"

#include "services/accent_colors.hpp"
#include "ui/design/contrast_ratio.hpp"
#include "ui/design/theme_colors.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace clicktrove {
namespace {

TEST(ContrastRatio, MatchesTheFiguresTheGuidelinesQuote) {
    const struct {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the lightest grey that passes on white
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},  // one step lighter fails
        {QColor(255, 149, 0), Qt::white, 2.20},       // the old Stop Playback orange under white text
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast_ratio::between(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(contrast_ratio::between(c.a, c.b), contrast_ratio::between(c.b, c.a));
    }
    const QColor half = contrast_ratio::composite(QColor(0, 0, 0, 128), Qt::white);
    EXPECT_NEAR(half.redF(), 1.0 - 128.0 / 255, 1e-3);
    EXPECT_EQ(half.alpha(), 255);
}

struct Fill {
    std::string name;
    ThemeGradient gradient;
};

std::vector<Fill> everyFill() {
    std::vector<Fill> fills;
    for (AccentThemeColor accent : kAllAccentThemeColors) {
        fills.push_back({"accent " + std::string(rawValue(accent)), ThemeGradient::accent(accent)});
    }
    fills.push_back({"green", ThemeGradient::vaqGreen()});
    fills.push_back({"red", ThemeGradient::vaqRed()});
    fills.push_back({"amber", ThemeGradient::vaqAmber()});
    return fills;
}

// Worked out here on the 8-bit colours a painter draws, apart from the code under test: every point of the
// gradient as it lands on each backdrop of the appearance, against the text.
double paintedWorstContrast(const ThemeGradient& gradient, bool dark, const QColor& text) {
    double worst = 21;
    for (const QColor& backdrop :
         {ThemeColors::background(dark), ThemeColors::surface(dark), ThemeColors::surfaceRaised(dark)}) {
        const QColor ends[2] = {QColor(gradient.first().resolve(dark).rgba()),
                                QColor(gradient.second().resolve(dark).rgba())};
        for (int step = 0; step <= 20; ++step) {
            const double t = step / 20.0;
            const auto channel = [&](auto get) {
                double value = 0;
                for (int end = 0; end < 2; ++end) {
                    const double alpha = ends[end].alphaF();
                    const double painted = get(ends[end]) * alpha + get(backdrop) * (1 - alpha);
                    value += painted * (end == 0 ? 1 - t : t);
                }
                return std::round(value);
            };
            const QColor point(int(channel([](const QColor& c) { return double(c.red()); })),
                               int(channel([](const QColor& c) { return double(c.green()); })),
                               int(channel([](const QColor& c) { return double(c.blue()); })));
            worst = std::min(worst, contrast_ratio::between(point, QColor(text.rgb())));
        }
    }
    return worst;
}

TEST(LegibleFill, EveryFillOfTheProgramReadsAtLeast4point5WithItsHueKept) {
    for (const Fill& fill : everyFill()) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(fill.name + (dark ? ", dark" : ", light"));
            const LegibleFill legible = LegibleFill::of(fill.gradient, dark);
            EXPECT_TRUE(legible.text() == LegibleFill::lightText() || legible.text() == LegibleFill::darkText());
            EXPECT_GE(paintedWorstContrast(legible.fill(), dark, legible.text()), contrast_ratio::kTextMinimum);
            const QColor before = fill.gradient.first().resolve(dark);
            const QColor after = legible.fill().first().resolve(dark);
            EXPECT_NEAR(after.hsvHueF(), before.hsvHueF(), 1.0 / 360) << "the hue stays";
            EXPECT_EQ(legible.fill().second().resolve(dark).alpha(), fill.gradient.second().resolve(dark).alpha());
            EXPECT_EQ(legible.fill().startUnit(), fill.gradient.startUnit());
            EXPECT_EQ(legible.fill().endUnit(), fill.gradient.endUnit());
        }
    }
}

TEST(LegibleFill, AFillThatAlreadyReadsIsLeftAsItIsAndWhiteWinsWhereBothRead) {
    const struct {
        const char* name;
        ThemeGradient gradient;
        bool dark;
        QColor text;
    } cases[] = {
        {"dark indigo accent under white", ThemeGradient::accent(AccentThemeColor::indigo), true,
         LegibleFill::lightText()},
        {"light yellow accent under dark text", ThemeGradient::accent(AccentThemeColor::yellow), false,
         LegibleFill::darkText()},
        {"amber under dark text", ThemeGradient::vaqAmber(), false, LegibleFill::darkText()},
        {"dark grey under white", ThemeGradient(QColor(90, 90, 90), QColor(90, 90, 90), {}, {1, 1}), false,
         LegibleFill::lightText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegibleFill legible = LegibleFill::of(c.gradient, c.dark);
        EXPECT_EQ(legible.text(), c.text);
        EXPECT_EQ(legible.adjustment(), 0.0);
        EXPECT_EQ(legible.fill().first().resolve(c.dark), c.gradient.first().resolve(c.dark));
        EXPECT_EQ(legible.fill().second().resolve(c.dark), c.gradient.second().resolve(c.dark));
    }
}

// The dark appearance's blue runs from a bright accent to a 70 % end that the dark backdrop darkens: neither
// white nor dark text reads over all of it, so the fill moves, by no more than it takes.
TEST(LegibleFill, AFillNeitherTextReadsOnMovesJustFarEnough) {
    const ThemeGradient blue = ThemeGradient::accent(AccentThemeColor::blue);
    ASSERT_LT(LegibleFill::worstContrast(blue, true, LegibleFill::lightText()), contrast_ratio::kTextMinimum);
    ASSERT_LT(LegibleFill::worstContrast(blue, true, LegibleFill::darkText()), contrast_ratio::kTextMinimum);
    const LegibleFill legible = LegibleFill::of(blue, true);
    EXPECT_EQ(legible.text(), LegibleFill::lightText());
    EXPECT_GT(legible.adjustment(), 0.0);
    EXPECT_LT(legible.adjustment(), 0.25);
    const double reached = LegibleFill::worstContrast(legible.fill(), true, legible.text());
    EXPECT_GE(reached, contrast_ratio::kTextMinimum);
    EXPECT_LT(reached, contrast_ratio::kTextMinimum + 0.15) << "darkened no further than needed";
    EXPECT_LT(legible.fill().first().dark().value(), blue.first().dark().value());
}

// Where the fill is translucent the backdrop shows through, and the lightest backdrop decides for white text.
TEST(LegibleFill, ATranslucentEndIsJudgedOverTheBackdropsBeneathIt) {
    const ThemeGradient fading(QColor(0, 0, 0), QColor(0, 0, 0, 0), ThemeGradient::topLeading,
                               ThemeGradient::bottomTrailing);
    EXPECT_NEAR(LegibleFill::worstContrast(fading, false, Qt::white), 1.0, 1e-9) << "white shows through";
    EXPECT_NEAR(LegibleFill::worstContrast(fading, true, Qt::white),
                contrast_ratio::between(ThemeColors::surfaceRaised(true), Qt::white), 1e-6)
        << "the lightest dark backdrop";
    EXPECT_NEAR(LegibleFill::worstContrast(fading, true, Qt::black), 1.0, 1e-9) << "the opaque black end";
}

}  // namespace
}  // namespace clicktrove
