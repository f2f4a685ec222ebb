// A count too long for its tile, written short: the magnitude kept exact, rounded on the digits, and anything
// that is not a plain count left as it is.
#include "ui/design/short_count.hpp"

#include <gtest/gtest.h>
#include <QLocale>

namespace clicktrove {
namespace {

TEST(ShortCount, KeepsThreeSignificantDigitsAndTheExactPowerOfTen) {
    const struct {
        const char* count;
        const char16_t* shown;
    } cases[] = {
        {"9223372036854775807", u"9.22 \u00D7 10\u00B9\u2078"},  // the largest maximum of clicks
        {"-9223372036854775808", u"-9.22 \u00D7 10\u00B9\u2078"},
        {"1000000000", u"1 \u00D7 10\u2079"},
        {"12345", u"1.23 \u00D7 10\u2074"},
        {"12050", u"1.21 \u00D7 10\u2074"},  // rounded half up
        {"99949", u"9.99 \u00D7 10\u2074"},
        {"99950", u"1 \u00D7 10\u2075"},  // the carry moves into the exponent
        {"10000", u"1 \u00D7 10\u2074"},
        {"23456789012", u"2.35 \u00D7 10\u00B9\u2070"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortCount(QString::fromLatin1(c.count)), QString::fromUtf16(c.shown)) << c.count;
    }
}

TEST(ShortCount, LeavesShortCountsAndOtherTextsAsTheyAre) {
    for (const char* text :
         {"0", "9999", "-42", "12 CPS", "01:02:03", "\u221E Infinite", "00012345", "", "-", "1e20", "12345.5"}) {
        EXPECT_EQ(shortCount(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
    }
}

TEST(ShortCount, WritesTheDecimalSeparatorOfTheUsersLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(shortCount(QStringLiteral("9223372036854775807")), QString::fromUtf16(u"9,22 \u00D7 10\u00B9\u2078"));
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace clicktrove
