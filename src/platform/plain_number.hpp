#pragma once

#include <string>

namespace clicktrove::platform {

// Numbers as text that reads the same under every locale: a point as the decimal separator and no grouping.
// The program runs under the user's C locale (Qt's application object calls setlocale from the environment), so
// printf's "%.2f" would write "0,50" under a German one; what the screens, files and logs show goes through here.

// As printf "%.*f" writes it in the C locale: 2.5 with two decimals is "2.50".
std::string fixedDecimalText(double value, int decimals);
// As printf "%.*g" writes it in the C locale: 0.1 with 17 digits is "0.10000000000000001".
std::string significantDigitsText(double value, int digits);

}  // namespace clicktrove::platform
