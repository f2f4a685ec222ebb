#include "platform/plain_number.hpp"

#include <array>
#include <charconv>

namespace clicktrove::platform {

namespace {

// to_chars never consults the locale. The largest double in fixed notation has 309 integer digits.
std::string toChars(double value, std::chars_format format, int precision) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (result.ec != std::errc{}) return {};
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string fixedDecimalText(double value, int decimals) {
    return toChars(value, std::chars_format::fixed, decimals);
}

std::string significantDigitsText(double value, int digits) {
    return toChars(value, std::chars_format::general, digits);
}

}  // namespace clicktrove::platform
