#pragma once

#include "engine/date.hpp"

#include <QString>
#include <memory>

namespace clicktrove {

// Dates as the History screen shows them: the short date and the medium time in the user's locale and time zone,
// as they stand when the formatter is made. Opening a formatter costs far more than formatting with it: a list
// keeps one for all its rows.
class ShortDateFormatter {
public:
    ShortDateFormatter();
    ~ShortDateFormatter();
    ShortDateFormatter(const ShortDateFormatter&) = delete;
    ShortDateFormatter& operator=(const ShortDateFormatter&) = delete;

    // Empty when the locale gives no formatter.
    QString format(Date date) const;

private:
    // ICU's UDateFormat, an opaque pointer.
    struct Close {
        void operator()(void* format) const;
    };
    std::unique_ptr<void, Close> format_;
};

}  // namespace clicktrove
