#include "ui/shell/notice_names.hpp"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace clicktrove {

namespace {

QString elideLine(const QString& line, const QFontMetrics& metrics, int width) {
    const qsizetype open = line.indexOf(QLatin1Char('\''));
    const qsizetype close = line.lastIndexOf(QLatin1Char('\''));
    if (open < 0 || close <= open + 1) return line;
    const QString before = line.left(open + 1);
    const QString name = line.mid(open + 1, close - open - 1);
    const QString after = line.mid(close);
    // Beside short words, the whole line on one; beside long ones, never less than half a line of the name.
    int room = std::max(width / 2, width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after));
    if (metrics.horizontalAdvance(name) <= room) return line;
    // A font's advances do not always add up: shaved a pixel at a time until the line is as wide as promised.
    for (;; --room) {
        const QString shown = before + metrics.elidedText(name, Qt::ElideMiddle, room) + after;
        if (room <= width / 2 || metrics.horizontalAdvance(shown) <= width) return shown;
    }
}

}  // namespace

QString elideNoticeNames(const QString& notice, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines = notice.split(QLatin1Char('\n'));
    for (QString& line : lines) line = elideLine(line, metrics, width);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace clicktrove
