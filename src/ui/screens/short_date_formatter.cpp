/*
 * Wraps one ICU date formatter, opened in the constructor and reused by format. format turns a
 * Date into epoch milliseconds and formats it into a fixed buffer. Any ICU failure, whether on
 * open or on format, yields an empty string rather than an error.
 */
#include "ui/screens/short_date_formatter.hpp"

#include <unicode/udat.h>
#include <algorithm>
#include <chrono>

namespace clicktrove {

ShortDateFormatter::ShortDateFormatter() {
    UErrorCode status = U_ZERO_ERROR;
    // Default locale and time zone: the user's, from the environment.
    UDateFormat* format = udat_open(UDAT_MEDIUM, UDAT_SHORT, nullptr, nullptr, -1, nullptr, -1, &status);
    // A failed open leaves format_ null, so every later call to format returns empty.
    if (U_FAILURE(status)) {
        if (format) udat_close(format);
        return;
    }
    format_.reset(format);
}

ShortDateFormatter::~ShortDateFormatter() = default;

void ShortDateFormatter::Close::operator()(void* format) const {
    udat_close(static_cast<UDateFormat*>(format));
}

QString ShortDateFormatter::format(Date date) const {
    if (!format_) return {};
    UErrorCode status = U_ZERO_ERROR;
    const auto millis = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
    UChar buffer[128];
    const int32_t length =
        udat_format(static_cast<const UDateFormat*>(format_.get()), millis, buffer, 128, nullptr, &status);
    // Text longer than the buffer is reported as an overflow failure and comes back empty; the
    // clamp below keeps the read inside the buffer in every other case.
    if (U_FAILURE(status)) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::min<int32_t>(length, 128));
}

}  // namespace clicktrove
