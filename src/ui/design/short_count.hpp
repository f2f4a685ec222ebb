#pragma once

#include <QString>

namespace clicktrove {

// A whole number too long to show in full, in scientific form with three significant digits and the exponent in
// superscript ("9223372036854775807" is "9.22 × 10¹⁸"): it keeps the magnitude exact, which cut digits
// ("9223372…") hide and which a word such as "quintillion" names differently from one language to the next.
// Numbers under 10,000 and any text that is not a plain decimal integer come back unchanged.
QString shortCount(const QString& plainInteger);

}  // namespace clicktrove
