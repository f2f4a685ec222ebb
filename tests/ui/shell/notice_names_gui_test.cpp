// A notice's quoted name shortened in its middle to the toast's width, the words around it whole.
#include "ui/shell/notice_names.hpp"
#include "ui/shell/toast_view.hpp"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QStringList>

namespace clicktrove {
namespace {

// The single-character ellipsis, U+2026, that marks a shortened name.
constexpr QChar kEllipsis(0x2026);

TEST(NoticeNames, ALongNameIsShortenedInItsMiddleToOneLineAndTheWordsAroundItStay) {
    const QFont font = ToastView::messageFont();
    const QFontMetrics metrics(font);
    // Width in pixels passed to elideNoticeNames.
    constexpr int kWidth = 400;
    // 9,000 x's plus END is 9,003 characters. With START in the case below it makes one word of
    // over 9,000 characters.
    const QString longWord = QString(9000, QLatin1Char('x')) + QStringLiteral("END");
    // 833 × 12 characters plus "last" gives exactly 10,000 characters.
    const QString longWords = QStringLiteral("Night shift ").repeated(833) + QStringLiteral("last");
    const struct {
        const char* name;
        QString notice;
        QString before;
        QString after;
        bool shortened;
    } cases[] = {
        {"short name", "Renamed to 'Night shift'", "Renamed to '", "'", false},
        {"10,000 characters, one word", "Renamed to 'START" + longWord + "'", "Renamed to 'START", "END'", true},
        {"10,000 characters in words", "Deleted 'Night" + longWords + "'", "Deleted 'Night", "last'", true},
        {"a quote inside the name", "Renamed to 'Bob's " + longWord + "'", "Renamed to 'Bob's", "END'", true},
        {"no name", "Added to Favorites", "Added to Favorites", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns the notice with any quoted name shortened to fit the given pixel width in this
        // font.
        const QString shown = elideNoticeNames(c.notice, font, kWidth);
        EXPECT_TRUE(shown.startsWith(c.before));
        EXPECT_TRUE(shown.endsWith(c.after));
        EXPECT_EQ(shown.contains(kEllipsis), c.shortened);
        if (c.shortened) {
            EXPECT_LE(metrics.horizontalAdvance(shown), kWidth) << "one line";
            // The shortening removes no more than it must: the result is within two x-widths of
            // the 400 px limit.
            EXPECT_GE(metrics.horizontalAdvance(shown), kWidth - metrics.horizontalAdvance(QStringLiteral("xx")))
                << "no shorter than it must be";
        } else {
            // A notice that already fits, or has no quoted name, comes back unchanged.
            EXPECT_EQ(shown, c.notice);
        }
    }
}

TEST(NoticeNames, EachLineIsShortenedOnItsOwnAndLongWordsKeepHalfALineOfTheName) {
    const QFont font = ToastView::messageFont();
    const QFontMetrics metrics(font);
    constexpr int kWidth = 400;
    const QString name = QString(5000, QLatin1Char('n'));
    const QString reason = QStringLiteral("the disk holding the folder is full and refuses every write of the file");
    // Two lines joined by a newline. Only the second holds a quoted name, followed by a reason
    // that must survive.
    const QString notice = "Presets could not be saved\nCould not export to '" + name + "': " + reason;
    const QStringList lines = elideNoticeNames(notice, font, kWidth).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Presets could not be saved");
    EXPECT_TRUE(lines[1].startsWith("Could not export to 'nnn"));
    EXPECT_TRUE(lines[1].endsWith("nnn': " + reason)) << "the reason is never cut";
    // Text between the first and second quote: the shown name with its ellipsis, since the name
    // itself has no quote.
    const QString shownName = lines[1].section(QLatin1Char('\''), 1, 1);
    // A very long name gets about half the line. At 400 px that is at most 201 px, and at least
    // 200 px minus two n-widths.
    EXPECT_LE(metrics.horizontalAdvance(shownName), kWidth / 2 + 1);
    EXPECT_GE(metrics.horizontalAdvance(shownName), kWidth / 2 - metrics.horizontalAdvance(QStringLiteral("nn")));
}

}  // namespace
}  // namespace clicktrove
