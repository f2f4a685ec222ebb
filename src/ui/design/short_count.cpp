#include "ui/design/short_count.hpp"

#include <QLocale>

namespace clicktrove {

namespace {

constexpr int kSignificant = 3;
constexpr qsizetype kShortenedFrom = 5;  // digits

QString superscript(qsizetype exponent) {
    static constexpr char16_t kDigits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString text;
    for (const QChar digit : QString::number(exponent)) text += QChar(kDigits[digit.digitValue()]);
    return text;
}

}  // namespace

QString shortCount(const QString& plainInteger) {
    const bool negative = plainInteger.startsWith(QLatin1Char('-'));
    QString digits = plainInteger.mid(negative ? 1 : 0);
    if (digits.size() < kShortenedFrom || digits.front() == QLatin1Char('0')) return plainInteger;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return plainInteger;
    }
    qsizetype exponent = digits.size() - 1;
    // Rounded half up on the digits themselves: no floating point between the count and what is shown.
    QString kept = digits.left(kSignificant);
    if (digits[kSignificant] >= QLatin1Char('5')) {
        int at = kSignificant - 1;
        for (; at >= 0 && kept[at] == QLatin1Char('9'); --at) kept[at] = QLatin1Char('0');
        if (at >= 0) {
            kept[at] = QChar(kept[at].unicode() + 1);
        } else {
            kept.prepend(QLatin1Char('1'));
            kept.chop(1);
            ++exponent;
        }
    }
    QString fraction = kept.mid(1);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString mantissa = kept.left(1);
    if (!fraction.isEmpty()) mantissa += QLocale().decimalPoint() + fraction;
    return (negative ? QStringLiteral("-") : QString()) + mantissa + QStringLiteral(" \u00D7 10") +
           superscript(exponent);
}

}  // namespace clicktrove
